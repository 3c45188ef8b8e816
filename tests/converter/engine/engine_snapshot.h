#pragma once
// What a rewind must bring back exactly: the engine's journaled state, taken
// as plain values so that two moments of one conversion can be compared.
// Left out by design (not journaled): StateBits, PendingToken, ImpliedCount,
// JournalMark, OverflowTag, the sets' pool positions, and entries above Depth.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "converter/engine/engine_state.h"

namespace sg2prs {

struct EntrySnapshot {
  std::uint16_t Element;
  std::uint8_t Flags, State, TokenIndex, SavedIndex;
  std::uint32_t TagNumber;
  std::vector<std::uint8_t> TokenSet;       // empty for an entry without a record
  std::vector<std::uint8_t> OccurrenceSet;  // the entry's own set only
  bool operator==(const EntrySnapshot&) const = default;
};

struct EngineSnapshot {
  std::int16_t Depth, Level;
  std::uint32_t TagCount;
  std::uint16_t DataSeenBit;
  std::vector<EntrySnapshot> Entries;  // 0 to Depth
  LgcElementRecord TopRecord;
  ContentToken CurrentToken;
  // TopRecord and CurrentToken as a fresh LoadTopElementRecord gives them.
  bool TopIsFresh;

  static EngineSnapshot Take();
  bool operator==(const EngineSnapshot& other) const;
};

// The first differences between two snapshots, as text; empty when equal.
std::string DescribeDifferences(const EngineSnapshot& expected, const EngineSnapshot& actual);

// Element and tag number of each entry from 0 to Depth: what the output
// stage compares when it follows the stack, and so what the changed depth
// (TakeChangedDepth) must account for.
using StackIdentities = std::vector<std::pair<std::uint16_t, std::uint32_t>>;
StackIdentities TakeStackIdentities();

}  // namespace sg2prs
