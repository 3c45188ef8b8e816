// The table engine alone: a conversion heap, the output buffers over a file,
// a zeroed TableState with the test model active and a scratch file in
// memory, in a ConversionScope. Output() flushes and gives what was written,
// CR LF shown as "|".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/tables/table_state.h"
#include "tests/converter/conversion_scope.h"
#include "tests/converter/tables/memory_scratch_file.h"
#include "tests/converter/tables/test_table_model.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_tables {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.CreateOutput(dir_ / "out.txt");
    TableState& tables = state_.MakeTables();
    tables.Model = &TestTableModel;
    tables.Row = -1;
    tables.LastRow = -1;
  }
  void TearDown() override { state_.Release(); }

  // A table of `columns` with its scratch file open and every default cell
  // {1, 1, before, after}.
  void StartTable(std::uint8_t columns, std::uint8_t before = 0, std::uint8_t after = 0) {
    Tables->Columns = columns;
    defaults_.assign(columns, TableCell{1, 1, before, after, 0});
    Tables->Defaults = columns ? defaults_.data() : nullptr;
    ASSERT_EQ(CreateTableScratchFile(), kOk);
  }
  // Row `row` begun by a row element.
  void BeginRow() {
    ++Tables->Row;
    Tables->RowFlags |= kRowStartSeen;
    Tables->RowOpen = 1;
  }

  std::string Output() {
    const std::string text = state_.Output();
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        shown += '|';
        ++i;
      } else {
        shown += text[i];
      }
    }
    return shown;
  }

  testing_support::ScratchDirectory dir_;
  MemoryScratchFile scratch_;
  ScratchFileScope scratchScope_{scratch_};
  ConversionScope state_;  // released before the scratch file goes
  std::vector<TableCell> defaults_;
};

// The five bytes of a cell, for comparing records.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<TableCell> cells, int flags = -1) {
  std::vector<std::uint8_t> bytes;
  if (flags >= 0) bytes.push_back(static_cast<std::uint8_t>(flags));
  for (const TableCell& cell : cells)
    bytes.insert(bytes.end(), {cell.Span, cell.RowsLeft, cell.Before, cell.After, cell.CellFlags});
  return bytes;
}

}  // namespace sg2prs::testing_tables
