// A deterministic automaton of the scanner, as one array of 16-bit units.
// Unit 0 is the offset of the start state (2), unit 1 the array's length. A
// state at offset o holds its transition count n, then three rows of n
// entries: the input units, the offsets of the next states (0: none) and the
// tokens recognised on taking the transition (0: none). Each row is in
// implicit binary-tree order (a range table's layout), so a transition is
// found by the same search a range table uses, with no pointers. Every scan
// starts in the start state, so its transitions on units below 256 are also
// kept by unit, and the first move of a scan needs no search.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "Allocation.h"
#include "WideText.h"

namespace vx::sgml {

class ScanTable {
 public:
  static constexpr uint16_t kStart = 2;
  static constexpr uint32_t kMaxUnits = 0xFFFF;

  struct Transition {
    bool found;      // the state has a transition on the unit
    uint16_t next;   // the state it leads to, 0 when none
    uint16_t token;  // the token recognised on taking it, 0 when none
  };

  struct FreeUnits {
    void operator()(uint16_t* units) const { FreeBlock(units); }
  };
  using Units = std::unique_ptr<uint16_t[], FreeUnits>;

  ScanTable() = default;
  explicit ScanTable(Units units) : units_(std::move(units)) { IndexStart(); }

  bool Built() const { return units_ != nullptr; }

  Transition Move(uint16_t state, char16_t c) const {
    const uint16_t* row = units_.get() + state;
    const int index = state == kStart && c < kIndexed ? startIndex_[c] : FindKey(row, c);
    if (index == 0) return {false, 0, 0};
    const uint16_t n = row[0];
    return {true, row[n + index], row[2 * n + index]};
  }

  // Whether a recognised string can begin with the unit.
  bool Starts(char16_t c) const { return (c < kIndexed ? startIndex_[c] : FindKey(units_.get() + kStart, c)) != 0; }

  std::span<const uint16_t> View() const {
    if (!units_) return {};
    return {units_.get(), units_[1]};
  }

 private:
  static constexpr uint16_t kIndexed = 256;

  // The start row's index of each unit below 256 (0: no transition).
  void IndexStart() {
    const uint16_t* row = units_.get() + kStart;
    for (uint16_t c = 0; c < kIndexed; ++c) startIndex_[c] = static_cast<uint16_t>(FindKey(row, c));
  }

  Units units_;
  std::array<uint16_t, kIndexed> startIndex_{};
};

}  // namespace vx::sgml
