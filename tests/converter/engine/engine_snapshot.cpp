/*
 * Turns the engine's journaled state into plain values so that two moments can be compared and
 * their differences printed. Take copies depth, level, tag count, bit 0 of DataSeen, each stack
 * entry up to Depth with its set bytes, and the top record and current token. It also checks that
 * the top record and token are what a fresh LoadTopElementRecord gives, then puts back what that
 * call changed. operator== and DescribeDifferences compare field by field, and TakeStackIdentities
 * keeps only element and tag number per entry.
 */
#include "tests/converter/engine/engine_snapshot.h"

#include <cstring>
#include <sstream>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"

namespace sg2prs {

namespace {

// A null byte pointer gives an empty vector; otherwise h.Size bytes are copied.
std::vector<std::uint8_t> SetBytes(BitSetFamily family, const BitSetHandle& h) {
  const std::uint8_t* bytes = BitSetBytes(family, h);
  if (!bytes) return {};
  return std::vector<std::uint8_t>(bytes, bytes + h.Size);
}

// Fields are compared one by one, so bytes outside the named fields play no part.
bool SameRecord(const LgcElementRecord& a, const LgcElementRecord& b) {
  return a.NameOffset == b.NameOffset && a.Flags == b.Flags && a.TokenCount == b.TokenCount &&
         a.InclusionCount == b.InclusionCount && a.ExclusionCount == b.ExclusionCount &&
         a.AttributeCount == b.AttributeCount && a.FirstToken == b.FirstToken && a.FirstInclusion == b.FirstInclusion &&
         a.FirstExclusion == b.FirstExclusion && a.FirstAttribute == b.FirstAttribute && a.AuxFlags == b.AuxFlags &&
         a.WorkSlot == b.WorkSlot && a.OccurrenceCount == b.OccurrenceCount && a.FirstOccurrence == b.FirstOccurrence;
}

// Only the flags and element id take part in the comparison.
bool SameToken(const ContentToken& a, const ContentToken& b) {
  return a.TokenFlags == b.TokenFlags && a.Element == b.Element;
}

// Each byte is written in hex after a space, for example {0x1f, 0} gives " 1f 0".
std::string Bytes(const std::vector<std::uint8_t>& v) {
  std::ostringstream out;
  out << std::hex;
  for (std::uint8_t b : v) out << ' ' << int(b);
  return out.str();
}

}  // namespace

EngineSnapshot EngineSnapshot::Take() {
  ConversionSession& e = *Session;
  EngineSnapshot s{};
  s.Depth = e.Depth;
  s.Level = e.Level;
  s.TagCount = e.TagCount;
  s.DataSeenBit = e.DataSeen & 1;
  // Bounded by kStackEntries as well, so a Depth beyond the stack array reads no further.
  for (int i = 0; i <= e.Depth && i < kStackEntries; ++i) {
    const OpenElementEntry& entry = e.Stack[i];
    EntrySnapshot es{entry.Element,    entry.Flags,     entry.State, entry.TokenIndex,
                     entry.SavedIndex, entry.TagNumber, {},          {}};
    // Special ids have no record, so both sets stay empty; the any element keeps its token set but
    // not its occurrence set.
    if (!IsSpecialElementId(entry.Element)) {
      es.TokenSet = SetBytes(BitSetFamily::Token, entry.TokenSet);
      if (entry.Element != kAnyElement) es.OccurrenceSet = SetBytes(BitSetFamily::Occurrence, entry.OccurrenceSet);
    }
    s.Entries.push_back(std::move(es));
  }
  // The record pointer, token and Top are saved before LoadTopElementRecord recomputes them. They
  // are written back afterwards, so taking a snapshot leaves the engine as it found it.
  const LgcElementRecord* record = e.TopRecord;
  s.TopRecord = *record;
  s.CurrentToken = e.CurrentToken;
  int top = e.Top;
  LoadTopElementRecord();
  // Fresh only when the reload lands on the same Top, the same record pointer and an equal token.
  s.TopIsFresh = top == e.Top && record == e.TopRecord && SameToken(s.CurrentToken, e.CurrentToken);
  e.TopRecord = record;
  e.CurrentToken = s.CurrentToken;
  e.Top = top;
  return s;
}

bool EngineSnapshot::operator==(const EngineSnapshot& o) const {
  return Depth == o.Depth && Level == o.Level && TagCount == o.TagCount && DataSeenBit == o.DataSeenBit &&
         Entries == o.Entries && SameRecord(TopRecord, o.TopRecord) && SameToken(CurrentToken, o.CurrentToken) &&
         TopIsFresh == o.TopIsFresh;
}

std::string DescribeDifferences(const EngineSnapshot& a, const EngineSnapshot& b) {
  std::ostringstream out;
  if (a.Depth != b.Depth) out << "Depth " << a.Depth << " vs " << b.Depth << "\n";
  if (a.Level != b.Level) out << "Level " << a.Level << " vs " << b.Level << "\n";
  if (a.TagCount != b.TagCount) out << "TagCount " << a.TagCount << " vs " << b.TagCount << "\n";
  if (a.DataSeenBit != b.DataSeenBit) out << "DataSeen bit 0 differs\n";
  if (!SameRecord(a.TopRecord, b.TopRecord)) out << "TopRecord differs\n";
  if (!SameToken(a.CurrentToken, b.CurrentToken))
    out << "CurrentToken " << a.CurrentToken.Element << " vs " << b.CurrentToken.Element << "\n";
  // Only the second snapshot's freshness is reported, and it is reported even when the first is
  // also not fresh.
  if (!b.TopIsFresh) out << "TopRecord or CurrentToken is not what LoadTopElementRecord gives\n";
  // Entries are compared only over the shorter of the two lists, so a missing entry shows up only
  // through the Depth line.
  for (std::size_t i = 0; i < a.Entries.size() && i < b.Entries.size(); ++i) {
    const EntrySnapshot &x = a.Entries[i], &y = b.Entries[i];
    if (x == y) continue;
    out << "entry " << i << ": element " << x.Element << "/" << y.Element << " flags " << int(x.Flags) << "/"
        << int(y.Flags) << " state " << int(x.State) << "/" << int(y.State) << " token " << int(x.TokenIndex) << "/"
        << int(y.TokenIndex) << " saved " << int(x.SavedIndex) << "/" << int(y.SavedIndex) << " tag " << x.TagNumber
        << "/" << y.TagNumber << " tokens" << Bytes(x.TokenSet) << " /" << Bytes(y.TokenSet) << " occurrences"
        << Bytes(x.OccurrenceSet) << " /" << Bytes(y.OccurrenceSet) << "\n";
  }
  return out.str();
}

StackIdentities TakeStackIdentities() {
  StackIdentities identities;
  // Unlike Take, this loop has no kStackEntries bound.
  for (int i = 0; i <= Session->Depth; ++i)
    identities.emplace_back(Session->Stack[i].Element, Session->Stack[i].TagNumber);
  return identities;
}

}  // namespace sg2prs
