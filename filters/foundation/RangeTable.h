#pragma once
// A range table maps every 16-bit code to a 16-bit value with a handful of
// words: {n, n range start keys, n values}. The keys are stored in implicit
// binary-tree order (the children of position i are 2i and 2i + 1, and an
// in-order walk ascends), so a lookup visits one key per tree level and needs
// no pointers. The environment writes its character tables as readable rows
// and lets the builder below lay them out at compile time; the SGML parser
// lays out its own tables with the same placement at run time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

// The value of the largest key not greater than `code`; 0 when `code` lies
// below every key or the table is empty.
constexpr uint16_t LookupFloor(const uint16_t* table, uint16_t code) noexcept {
  const uint32_t n = table[0];
  uint32_t position = 1;
  uint32_t candidate = 0;
  while (position <= n) {
    if (table[position] <= code) {
      candidate = position;
      position = 2 * position + 1;
    } else {
      position = 2 * position;
    }
  }
  return candidate != 0 ? table[n + candidate] : uint16_t{0};
}

// Lays out `n` ascending keys and their values as a range table in `table`
// (2n + 1 words). `values` may be null: the value words are then left alone.
constexpr void StoreInTreeOrder(const uint16_t* keys, const uint16_t* values, uint16_t n, uint16_t* table) noexcept {
  table[0] = n;
  // In-order walk of the implicit tree: position 1 is the root, so the k-th
  // position visited receives the k-th smallest key. Depth is at most 16.
  struct Walk {
    const uint16_t* keys;
    const uint16_t* values;
    uint32_t n;
    uint16_t* table;
    uint32_t next = 0;
    constexpr void Visit(uint32_t position) {
      if (position > n) return;
      Visit(2 * position);
      table[position] = keys[next];
      if (values != nullptr) table[n + position] = values[next];
      ++next;
      Visit(2 * position + 1);
    }
  };
  Walk walk{keys, values, n, table};
  walk.Visit(1);
}

// One readable row of a table: every code from `first` to `last` has `value`.
struct RangeRow {
  uint16_t first;
  uint16_t last;
  uint16_t value;
};

namespace range_table_detail {

// Turns rows (in any order, not overlapping) into ranges: sorted, the gaps
// given the value 0, neighbours of equal value merged, the first key 0.
// Writes the ranges when `keys` is not null; returns their number.
template <size_t R>
constexpr size_t MergeRows(std::array<RangeRow, R> rows, uint16_t* keys, uint16_t* values) {
  std::sort(rows.begin(), rows.end(), [](const RangeRow& a, const RangeRow& b) { return a.first < b.first; });
  size_t count = 0;
  uint16_t lastValue = 0;
  auto emit = [&](uint16_t key, uint16_t value) {
    if (count != 0 && value == lastValue) return;
    if (keys != nullptr) {
      keys[count] = key;
      values[count] = value;
    }
    lastValue = value;
    ++count;
  };
  uint32_t next = 0;  // the first code no row has covered yet
  for (const RangeRow& row : rows) {
    if (row.first > row.last) throw "range row ends before it starts";
    if (row.first < next) throw "range rows overlap";
    if (row.first > next) emit(static_cast<uint16_t>(next), 0);
    emit(row.first, row.value);
    next = uint32_t{row.last} + 1;
  }
  if (next <= 0xFFFF) emit(static_cast<uint16_t>(next), 0);
  return count;
}

}  // namespace range_table_detail

// The number of ranges the rows come to: the size parameter of
// BuildRangeTable.
template <size_t R>
consteval size_t CountRanges(const std::array<RangeRow, R>& rows) {
  return range_table_detail::MergeRows(rows, nullptr, nullptr);
}

// The range table of the rows, as 2N + 1 words.
template <size_t N, size_t R>
consteval std::array<uint16_t, 2 * N + 1> BuildRangeTable(const std::array<RangeRow, R>& rows) {
  static_assert(N >= 1 && N <= 0xFFFF);
  std::array<uint16_t, N> keys{};
  std::array<uint16_t, N> values{};
  if (range_table_detail::MergeRows(rows, keys.data(), values.data()) != N) {
    throw "range count does not match the rows";
  }
  std::array<uint16_t, 2 * N + 1> table{};
  StoreInTreeOrder(keys.data(), values.data(), static_cast<uint16_t>(N), table.data());
  return table;
}

}  // namespace vx
