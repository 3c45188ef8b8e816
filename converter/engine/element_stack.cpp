#include "converter/engine/element_stack.h"

#include <algorithm>
#include <cstring>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal.h"
#include "converter/engine/model_index.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "converter/session/settings.h"

namespace sg2prs {

namespace {

std::uint32_t BytesFor(std::uint32_t bits) { return (bits + 7) / 8; }

bool IsCharacterContent(std::uint16_t element) {
  return element == kCharacterContentA || element == kCharacterContentB;
}

// The failure path of OpenElement: nothing of the attempt stays.
bool RefuseOpen(ConversionSession& e) {
  e.StateBits &= ~kStateTagInProgress;
  return false;
}

// Where a cleared set of `size` bytes goes for the entry at `index` when its
// pool is already made, so that placing it there cannot fail: its handle and
// bytes, or false.
bool FindLivePlace(BitSetFamily family, int index, std::uint32_t size, BitSetHandle& place, std::uint8_t*& bytes) {
  if (!FindBitSetPlace(family, index, size, place)) return false;
  bytes = BitSetBytes(family, place);
  return bytes != nullptr;
}

// Top = Depth after a special entry (a pseudo element) was pushed onto the
// top or popped off it, the top's record and token loaded before: a special
// entry reads through to the entries below it, so LoadTopElementRecord would
// load just those again. Only Top moves.
void MoveTopPastSpecial(ConversionSession& e) { e.Top = e.Depth; }

// What LoadTopElementRecord loads once it has found the entry to read
// through to: Top = depth, and the record and token of `entry`, whose
// element's record is `record` (null for none). The record is the file's
// own, not a copy: nothing changes it while the session lasts.
void LoadTopFrom(ConversionSession& e, int depth, const OpenElementEntry& entry, const LgcElementRecord* record) {
  e.Top = depth;
  ContentToken token{};
  if (record && entry.TokenIndex < record->TokenCount) {
    const auto tokens = ContentTokenRange(record->FirstToken, record->TokenCount);
    if (entry.TokenIndex < tokens.size()) token = tokens[entry.TokenIndex];
  }
  e.TopRecord = record ? record : &kNoElementRecord;
  e.CurrentToken = token;
}

// LoadTopElementRecord for Depth at least 0, without its search where the
// top itself is not special.
void LoadNewTop(ConversionSession& e) {
  const OpenElementEntry& top = e.Stack[e.Depth];
  if (IsSpecialElementId(top.Element))
    LoadTopElementRecord();
  else
    LoadTopFrom(e, e.Depth, top, LgcElement(top.Element));
}

// OpenElement's common case in one go. It first makes sure that nothing of
// the open can fail or differ from the stepwise open: a level above the
// document, not the document element, Level not above Depth (so the marks'
// enclosing entry lies below the new one), both sets placed in pools already
// made (so no heap is asked), and the id at most kMostOpenMarks times in the
// enclosing occurrence list. Otherwise it returns false with nothing changed.
// Then it makes the changes the stepwise open makes, in its order, and writes
// the records that open writes, in their order, in one write. Nothing reads
// the journal in between, and a push changes nothing but the journal, so
// the journal ends with the same bytes and the engine in the same state.
bool OpenAtOnce(ConversionSession& e, std::uint16_t id) {
  if (e.Depth < 0 || id == kDocumentElement || e.Level > e.Depth) return false;
  const int depth = e.Depth + 1;
  const bool special = IsSpecialElementId(id);
  const bool mapped = !IsUnmappedElementId(id);
  const LgcElementRecord* record = special ? nullptr : LgcElement(id);
  OpenRecords records;
  BitSetHandle tokenPlace{}, occurrencePlace{};
  std::uint8_t* tokenBytes = nullptr;
  std::uint8_t* occurrenceBytes = nullptr;
  if (!special) {
    if (!record || !FindLivePlace(BitSetFamily::Token, depth, BytesFor(record->TokenCount), tokenPlace, tokenBytes))
      return false;
    records.TokenSetSize = tokenPlace.Size;
    if (record->OccurrenceCount != 0) {
      const std::uint32_t size = BytesFor(record->OccurrenceCount);
      if (!FindLivePlace(BitSetFamily::Occurrence, depth, size, occurrencePlace, occurrenceBytes)) return false;
      records.OccurrenceSetSize = std::uint16_t(size);
    }
  }
  // The entries of the enclosing list that equal the id: [first, above).
  OpenElementEntry* enclosing = nullptr;
  std::size_t first = 0, above = 0;
  if (mapped && id != kAnyElement) {
    enclosing = &e.Stack[InnermostRealEntry(e.Level)];
    auto list = ElementOccurrences(enclosing->Element);
    // As MarkOccurrence finds them: the run of entries equal to the id that
    // ends just below the first entry above it.
    above = std::size_t(std::upper_bound(list.begin(), list.end(), id) - list.begin());
    first = above;
    while (first > 0 && list[first - 1] == id) --first;
    if (above - first > std::size_t(kMostOpenMarks)) return false;
  }

  e.Depth = std::int16_t(depth);
  MarkChangedDepth(e, depth);
  OpenElementEntry& entry = e.Stack[depth];
  entry.Element = id;
  records.OldSavedIndex = entry.SavedIndex;
  entry.SavedIndex = 0;
  entry.OccurrenceSet = BitSetHandle{};
  entry.Flags = std::uint8_t(e.StateBits);
  entry.TagNumber = e.TagCount;
  entry.TokenIndex = 0;
  entry.State = 0;
  if (special) {
    entry.TokenSet = BitSetHandle{};
  } else {
    std::memset(tokenBytes, 0, tokenPlace.Size);
    entry.TokenSet = tokenPlace;
    if (occurrenceBytes) {
      std::memset(occurrenceBytes, 0, occurrencePlace.Size);
      entry.OccurrenceSet = occurrencePlace;
    }
  }
  if (mapped) {
    if (id == kAnyElement) entry.OccurrenceSet = e.Stack[e.Level].OccurrenceSet;
    // MarkOccurrence's marks, last entry first.
    for (std::size_t p = above; p > first; --p) {
      if (SetOccurrenceBit(enclosing->OccurrenceSet, std::uint32_t(p - 1))) {
        entry.Flags |= kEntryFirstOccurrence;
        records.Marks[records.MarkCount++] = std::uint16_t(p - 1);
      }
    }
    records.LevelsUp = depth - e.Level;
    e.Level = std::int16_t(depth);
  }
  if (special)
    MoveTopPastSpecial(e);
  else
    LoadTopFrom(e, depth, entry, record);
  JournalOpenRecords(records);
  return true;
}

}  // namespace

void LoadTopElementRecord() {
  ConversionSession* e = Session;
  if (!e) return;
  int depth = e->Depth < 0 ? 0 : e->Depth >= kStackEntries ? kStackEntries - 1 : e->Depth;
  // A special top (a pseudo element) reads through to its parent's record,
  // as it stood when the special entry was opened above it.
  int i = depth;
  while (i > 0 && IsSpecialElementId(e->Stack[i].Element)) --i;
  // Special ids lie at or past the element count, as the undeclared 32760
  // does, so LgcElement has no record for them.
  LoadTopFrom(*e, depth, e->Stack[i], LgcElement(e->Stack[i].Element));
}

void ReloadTopElementRecord() {
  ConversionSession* e = Session;
  if (e && e->Depth >= 0 && e->Depth < kStackEntries)
    LoadNewTop(*e);
  else
    LoadTopElementRecord();
}

bool OpenElement(std::uint16_t id) {
  ConversionSession* e = Session;
  if (!e) return false;
  if (e->Depth >= kMaxDepth) {
    if (!(e->StateBits & kStateOverflow)) e->OverflowTag = e->TagCount;
    e->StateBits |= kStateOverflow;
    return RefuseOpen(*e);
  }
  if (id == kUndeclaredElement) return RefuseOpen(*e);
  if (Settings.OpenElementsAtOnce && OpenAtOnce(*e, id)) return true;

  // A failed placement undoes what this open wrote.
  const JournalEverything recorded;
  const bool reset = e->Depth < 0;
  const JournalPosition start = GetJournalPosition();
  if (reset) {
    e->Depth = 0;
    MarkChangedDepth(*e, 0);
    OpenElementEntry& doc = e->Stack[0];
    doc.Element = kDocumentElement;
    doc.Flags = 0;
    doc.SavedIndex = 0;
    doc.OccurrenceSet = BitSetHandle{};
    id = kDocumentElement;
  } else {
    ++e->Depth;
    MarkChangedDepth(*e, e->Depth);
    JournalDepthUp();
    OpenElementEntry& entry = e->Stack[e->Depth];
    entry.Element = id;
    JournalSavedIndexChange(entry.SavedIndex, 0);
    entry.SavedIndex = 0;
    entry.OccurrenceSet = BitSetHandle{};
    entry.Flags = std::uint8_t(e->StateBits);
  }
  OpenElementEntry& entry = e->Stack[e->Depth];
  const int depth = e->Depth;
  entry.TagNumber = e->TagCount;
  entry.TokenIndex = 0;
  entry.State = 0;
  // Nothing below reads the loaded record before the load at the end; only
  // a failed open of the document level returns without that load.
  if (reset) LoadTopElementRecord();

  if (IsSpecialElementId(id)) {
    // Pseudo elements have no record and no sets.
    entry.TokenSet = BitSetHandle{};
  } else {
    const LgcElementRecord* record = LgcElement(id);
    bool placed = record && AllocTokenBitset(BytesFor(record->TokenCount));
    if (placed && id != kDocumentElement) JournalTokenSetContents(entry.TokenSet);
    if (placed && record->OccurrenceCount != 0) {
      std::uint32_t size = BytesFor(record->OccurrenceCount);
      placed = AllocOccurrenceBitset(size);
      if (placed && id != kDocumentElement) JournalOccurrenceSetSize(std::uint16_t(size));
    }
    if (!placed) {
      if (reset) {
        e->Depth = -1;
      } else {
        // A failed journal cannot rewind; the conversion then ends
        // for want of memory, and only the push needs undoing.
        if (!RewindAndDiscardJournal(start)) e->Depth = std::int16_t(depth - 1);
        LoadTopElementRecord();
      }
      return RefuseOpen(*e);
    }
  }

  if (!IsUnmappedElementId(id)) {
    if (id == kAnyElement)
      entry.OccurrenceSet = e->Stack[e->Level].OccurrenceSet;
    else if (id != kDocumentElement)
      MarkOccurrence(id);
    for (; e->Level > e->Depth; --e->Level) JournalLevelDown();
    for (; e->Level < e->Depth; ++e->Level) JournalLevelUp();
  }
  LoadTopElementRecord();
  if (id != kDocumentElement) JournalElementStart();
  return true;
}

void PopOpenElement() {
  ConversionSession* e = Session;
  if (!e || e->Depth <= 0) return;
  const OpenElementEntry& closed = e->Stack[e->Depth];
  Engine.LastClosedEntry = {closed.Element, closed.TagNumber, closed.Flags};
  const bool special = IsSpecialElementId(closed.Element);
  --e->Depth;
  JournalDepthDown();
  if (special)
    MoveTopPastSpecial(*e);
  else
    LoadNewTop(*e);
}

void SyncLevelAfterPop() {
  ConversionSession* e = Session;
  if (!e) return;
  JournalStateSnapshot();
  int old = e->Level;
  int level = e->Depth;
  while (level > 0 && IsInternalElement(e->Stack[level].Element)) --level;
  e->Level = std::int16_t(level);
  JournalLevelMoves(old, level);
}

bool InElementContent() {
  ConversionSession* e = Session;
  return e && e->TopRecord && (e->TopRecord->Flags & 0x8000);
}

std::int16_t FindInclusionLevel(std::uint16_t id) {
  ConversionSession* e = Session;
  if (!e) return 0;
  // An id that no inclusion and no exclusion list names is found in none of
  // the lists below: the scan would answer 0.
  if (!MayBeIncludedOrExcluded(id)) return 0;
  // Nor do the exclusion lists below need reading for one that none names.
  const bool mayBeExcluded = MayBeExcluded(id);
  std::int16_t found = 0;
  for (int i = e->Depth; i >= 1; --i) {
    std::uint16_t element = e->Stack[i].Element;
    if (IsSpecialElementId(element)) continue;
    for (std::uint16_t included : ElementInclusions(element))
      if (included == id) return std::int16_t(i);
    if (!mayBeExcluded) continue;
    for (std::uint16_t excluded : ElementExclusions(element))
      if (excluded == id) found = -1;
  }
  return found;
}

int InnermostRealEntry(int from) {
  ConversionSession* e = Session;
  if (!e) return 0;
  if (from >= kStackEntries) from = kStackEntries - 1;
  for (int i = from; i > 0; --i)
    if (IsRealElementId(e->Stack[i].Element)) return i;
  return 0;
}

void MarkOccurrence(std::uint16_t id) {
  ConversionSession* e = Session;
  if (!e) return;
  OpenElementEntry& enclosing = e->Stack[InnermostRealEntry(e->Level)];
  auto list = ElementOccurrences(enclosing.Element);
  // The list is ascending (the loader refuses one that is not), so the
  // entries equal to the id lie just below the first entry above it: a
  // backward scan from the end would pass the larger ones and stop at the
  // first smaller one, and marks just these, last first.
  const std::size_t above = std::size_t(std::upper_bound(list.begin(), list.end(), id) - list.begin());
  for (std::size_t p = above; p > 0 && id == list[p - 1]; --p) {
    if (SetOccurrenceBit(enclosing.OccurrenceSet, std::uint32_t(p - 1))) {
      e->Stack[e->Depth].Flags |= kEntryFirstOccurrence;
      JournalOccurrenceBit(std::uint32_t(p - 1));
    }
  }
}

bool InDeclaredCharacterContent() {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0) return false;
  const std::uint16_t top = e->Stack[e->Depth].Element;
  return IsCharacterContent(top) || (top != kPcdataElement && IsCharacterContent(e->CurrentToken.Element));
}

bool IsExcludedByOpenElement(std::uint16_t id) {
  ConversionSession* e = Session;
  if (!e) return false;
  // An id that no exclusion list names is found in none of the lists below.
  if (!MayBeExcluded(id)) return false;
  for (int i = e->Depth; i >= 1; --i) {
    const std::uint16_t element = e->Stack[i].Element;
    if (IsSpecialElementId(element)) continue;
    for (std::uint16_t excluded : ElementExclusions(element))
      if (excluded == id) return true;
  }
  return false;
}

}  // namespace sg2prs
