// A table model of the test tree, shaped like the grid model: t (the table:
// cols, each column 7800 / cols wide), r (row) and c (cell: span, rows and
// rule none, single, double or thick for all four edges). Single grid rules
// and a single box; a row may be empty; "p" is its frame element. A knob refuses the starts of one element from the
// n-th on in one pass. The HTML-records variant reads no cols: the column count grows with the cells, and rows are
// written as HTML records.
#pragma once

#include <cstdint>
#include <string>

#include "converter/tables/table_model.h"

namespace sg2prs::testing_tables {

extern const TableModel TestTableModel;
extern const TableModel TestHtmlRecordsModel;

struct TestTableKnobs {
  std::string RefuseElement;  // "t", "r" or "c"; empty: refuse nothing
  int RefuseFrom = 1;         // the first start refused, counted from 1 in each pass
  std::uint8_t RefusePass = 1;
  // What the handlers saw, for the tests.
  int TableStarts[3] = {};  // by pass
  int FrameCalls = 0;       // "p" started outside a table (the frame step)
};

extern TestTableKnobs TestTable;

// Installs `model` in the slot of `flag` for the scope, and fresh knobs.
class TestModelScope {
 public:
  explicit TestModelScope(const TableModel& model = TestTableModel, std::uint16_t flag = 0x20);
  ~TestModelScope();
  TestModelScope(const TestModelScope&) = delete;
  TestModelScope& operator=(const TestModelScope&) = delete;

 private:
  std::size_t slot_;
  const TableModel* saved_;
};

}  // namespace sg2prs::testing_tables
