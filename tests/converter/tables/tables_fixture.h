// The table engine alone: a conversion heap, the output buffers over a file,
// a zeroed TableState with the test model active and a scratch file in
// memory. Output() flushes and gives what was written, CR LF shown as "|".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/table_state.h"
#include "platform/file.h"
#include "tests/converter/tables/memory_scratch_file.h"
#include "tests/converter/tables/test_table_model.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_tables {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConversionHeap = platform::Heap::Create();
    ASSERT_EQ(InitIoBuffers(), 0u);
    outputPath_ = dir_ / "out.txt";
    platform::ErrorCode error;
    Io.OutputHandle = platform::CreateFile(outputPath_.c_str(), error);
    ASSERT_TRUE(Io.OutputHandle.IsValid());
    Tables = ConversionHeap->New<TableState>();
    Tables->Model = &TestTableModel;
    Tables->Row = -1;
    Tables->LastRow = -1;
  }
  void TearDown() override {
    CloseTableScratchFile();
    ConversionHeap->Free(Tables);
    Tables = nullptr;
    FreeIoBuffers();
    platform::Heap::Destroy(ConversionHeap);
    ConversionHeap = nullptr;
    platform::CloseFile(Io.OutputHandle);
  }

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
    FlushOutput();
    std::string text = testing_support::ReadWhole(outputPath_);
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

  MemoryScratchFile scratch_;
  ScratchFileScope scratchScope_{scratch_};
  std::vector<TableCell> defaults_;
  testing_support::ScratchDirectory dir_;
  std::string outputPath_;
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
