// Drives a table model's handlers through its measuring pass, tag by tag,
// the way the table engine's element steps call them, and reads back the
// row records the pass wrote. Tags are written out in full (no element
// engine infers any): "<table border=1><tr><td colspan=2></td></tr></table>".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/session/status.h"
#include "converter/tables/table_model.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

struct RowRecord {
  std::uint8_t Flags = 0;  // not in HTML records
  std::vector<TableCell> Cells;
};

class MeasureHarness : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh table state with `model` installed, in the measuring pass.
  void Install(const TableModel& model);

  // Sends each tag of `tags` to the model; text between tags is ignored.
  // The first status other than 0 ends the run and is the result.
  Status Run(std::string_view tags);

  // The records written so far. HTML records end at their RowEnd entry;
  // the others hold a flags byte and Columns entries.
  std::vector<RowRecord> Records() const;

  TableState& State() { return *Tables; }

 private:
  Status Tag(std::string_view tag);
  Status Event(bool end);
  std::vector<std::uint8_t> attributes_;
};

// "{span,rows,before,after,flags}" for failure messages.
std::string Describe(const TableCell& cell);
std::string Describe(const std::vector<TableCell>& cells);
bool operator==(const TableCell& a, const TableCell& b);

}  // namespace sg2prs
