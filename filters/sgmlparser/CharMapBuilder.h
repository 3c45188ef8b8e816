// Collects (character, value, second value) triples and lays them out as a
// table in implicit binary-tree order: unit 0 the count, then the characters,
// then one column of units per value. With one column the result is a range
// table that LookupExact and LookupFloor read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "OrderedMap.h"

namespace vx::sgml {

class CharMapBuilder {
 public:
  // Unit 0 of a table holds the count.
  static constexpr uint32_t kMaxCharacters = 65535;

  CharMapBuilder() : map_(kSignedKeys) {}

  // Sets the pair of the character, replacing an earlier one; false (and
  // nothing added) without memory.
  bool Add(char16_t c, uint16_t value, uint16_t second);
  void Clear();
  uint32_t Count() const { return count_; }

  // The units a table of this many columns takes: (columns + 1) x count + 1.
  size_t TableUnits(int columns) const;

  // Writes the table into destination; false, with nothing written, when it
  // is shorter than TableUnits, the builder holds more than kMaxCharacters
  // or memory runs out. Columns past the second are zero.
  bool Build(int columns, std::span<uint16_t> destination) const;
  // The same into a new array; null on failure.
  std::unique_ptr<uint16_t[]> Build(int columns) const;

 private:
  OrderedMap map_;
  uint32_t count_ = 0;
};

}  // namespace vx::sgml
