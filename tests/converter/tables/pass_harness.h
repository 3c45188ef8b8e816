// Drives a table model's handlers through its two passes, tag by tag, the
// way the table engine's element steps call them: the measuring pass, whose
// row records it reads back, and the writing pass, whose table markup it
// returns. Tags are written out in full (no element engine infers any):
// "<table border=1><tr><td colspan=2>a</td></tr></table>".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/session/status.h"
#include "converter/tables/table_model.h"
#include "converter/tables/table_state.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {

struct RowRecord {
  std::uint8_t Flags = 0;  // not in HTML records
  std::vector<TableCell> Cells;
};

class PassHarness : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh table state with `model` installed, in the measuring pass.
  void Install(const TableModel& model);

  // Sends each tag of `tags` to the model; text between tags is ignored.
  // The first status other than 0 ends the run and is the result.
  Status Run(std::string_view tags);

  // Measures `tags`, then reads them again in the writing pass, the text
  // between tags going out as cell content. The first status other than 0
  // ends the run and is the result; `output` gets what was written.
  Status Convert(std::string_view tags, std::string& output);

  // The records written so far. HTML records end at their RowEnd entry;
  // the others hold a flags byte and Columns entries.
  std::vector<RowRecord> Records() const;

  TableState& State() { return *Tables; }

 private:
  Status Tag(std::string_view tag);
  Status Event(bool end);
  std::vector<std::uint8_t> attributes_;
  testing_support::ScratchDirectory dir_;
  ConversionScope state_;
};

// Table markup as written: each piece after CR LF CR LF.
std::string Pieces(const std::vector<std::string>& pieces);
// The pieces of one cell, of a joined cell and of the further columns of a
// spanning cell.
std::vector<std::string> CellPieces(const std::string& text);
std::vector<std::string> VJoinedPieces();
std::vector<std::string> HJoinedPieces(int count);
// Joins lists of pieces.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// "{span,rows,before,after,flags}" for failure messages.
std::string Describe(const TableCell& cell);
std::string Describe(const std::vector<TableCell>& cells);
bool operator==(const TableCell& a, const TableCell& b);

}  // namespace sg2prs
