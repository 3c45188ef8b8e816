/*
 * Keeps characters in an ordered map, with each character's two values packed into one word, and
 * lays them out on Build. Build reads the keys in ascending order and has StoreInTreeOrder place
 * them after the count unit. It then fills each column by finding each placed character in the map
 * again.
 */
#include "CharMapBuilder.h"

#include <algorithm>
#include <new>

#include "Allocation.h"
#include "RangeTable.h"
#include "ValueStack.h"

namespace vx::sgml {

bool CharMapBuilder::Add(char16_t c, uint16_t value, uint16_t second) {
  const uintptr_t pair = PackHalves(value, second);
  // A character already present has its pair replaced without being counted again, so count_ is
  // the number of distinct characters.
  if (OrderedMap::Position at = map_.Find(c, -2)) {
    at.Value() = pair;
    return true;
  }
  if (!map_.Insert(c, pair, 1)) return false;
  ++count_;
  return true;
}

void CharMapBuilder::Clear() {
  map_.Clear();
  count_ = 0;
}

size_t CharMapBuilder::TableUnits(int columns) const {
  // Example: three characters in two columns take 3 x 3 + 1 = 10 units: the count, characters at 1
  // to 3, first values at 4 to 6 and second values at 7 to 9.
  return (static_cast<size_t>(std::max(columns, 0)) + 1) * count_ + 1;
}

bool CharMapBuilder::Build(int columns, std::span<uint16_t> destination) const {
  columns = std::max(columns, 0);
  if (count_ > kMaxCharacters || destination.size() < TableUnits(columns)) return false;
  const auto n = static_cast<uint16_t>(count_);
  // The characters in ascending order, which the tree placement reads.
  auto* keys = static_cast<uint16_t*>(AllocateBlock(sizeof(uint16_t) * std::max(n, uint16_t{1})));
  if (!keys) return false;
  int i = 0;
  for (OrderedMap::Position at = map_.First(); at; at = map_.Next(at)) keys[i++] = static_cast<uint16_t>(at.Key());
  uint16_t* table = destination.data();
  StoreInTreeOrder(keys, nullptr, n, table);
  FreeBlock(keys);
  for (int position = 1; position <= n; ++position) {
    const uintptr_t pair = map_.Find(table[position], -2).Value();
    for (int column = 1; column <= columns; ++column) {
      table[column * n + position] = column == 1 ? LowHalf(pair) : column == 2 ? HighHalf(pair) : uint16_t{0};
    }
  }
  return true;
}

std::unique_ptr<uint16_t[]> CharMapBuilder::Build(int columns) const {
  if (count_ > kMaxCharacters) return nullptr;
  const size_t units = TableUnits(columns);
  std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[units]);
  if (!table || !Build(columns, {table.get(), units})) return nullptr;
  return table;
}

}  // namespace vx::sgml
