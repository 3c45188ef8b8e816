// Random tables through the whole conversion: whatever the spans, omitted
// ends, refusals and text between cells, every table that is begun is
// ended, every text goes out exactly once, and rows have their columns.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/test_table_model.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_tables {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
  return count;
}

struct RandomTable {
  std::string Document;
  std::vector<std::string> Texts;
  int Columns = 0;
  bool TwoWaySpan = false;
};

RandomTable MakeTable(std::mt19937& random, int& serial) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  RandomTable table;
  table.Columns = pick(1, 5);
  auto text = [&] {
    table.Texts.push_back("x" + std::to_string(serial++) + "y");
    return table.Texts.back();
  };
  table.Document = "<doc><p>" + text();
  table.Document += pick(0, 5) ? "<t cols=" + std::to_string(table.Columns) + ">" : "<t>";  // some are refused
  const int rows = pick(1, 4);
  for (int r = 0; r < rows; ++r) {
    table.Document += "<r>";
    const int cells = pick(0, table.Columns + 1);
    for (int c = 0; c < cells; ++c) {
      if (pick(0, 4) == 0) {  // text between cells: a cell implied by data
        table.Document += text();
        continue;
      }
      const int span = pick(0, 3) ? 1 : pick(0, 3);
      const int down = pick(0, 3) ? 1 : pick(0, 3);
      table.TwoWaySpan = table.TwoWaySpan || (span > 1 && down > 1);
      table.Document += "<c";
      if (span != 1) table.Document += " span=" + std::to_string(span);
      if (down != 1) table.Document += " rows=" + std::to_string(down);
      table.Document += ">" + text();
    }
    if (pick(0, 1)) table.Document += "</r>";
  }
  table.Document += "</t><p>" + text() + "</doc>";
  return table;
}

TEST(TableProperty, RandomTablesStayWhole) {
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  int serial = 0;
  std::size_t written = 0;
  for (int round = 0; round < 60; ++round) {
    const RandomTable table = MakeTable(random, serial);
    SCOPED_TRACE(table.Document);
    TestModelScope model;
    const TableConversion result = ConvertTables(table.Document);
    ASSERT_EQ(result.Status, 0);
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
    EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
    const std::string& out = result.Bytes;
    written += Count(out, "@Z_TBL_BEG");
    EXPECT_EQ(Count(out, "@Z_TBL_BEG"), Count(out, "@Z_TBL_END"));
    EXPECT_EQ(Count(out, "@Z_TBL_ROW_BEG"), Count(out, "@Z_TBL_ROW_END"));
    EXPECT_EQ(Count(out, "@Z_TBL_CELL_BEG"), Count(out, "@Z_TBL_CELL_END"));
    for (const std::string& text : table.Texts) EXPECT_EQ(Count(out, text), 1u) << text;
    if (table.TwoWaySpan || !Count(out, "@Z_TBL_BEG")) continue;
    for (std::size_t at = 0; (at = out.find("@Z_TBL_ROW_BEG", at)) != std::string::npos; ++at) {
      const std::size_t end = out.find("@Z_TBL_ROW_END", at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(Count(out.substr(at, end - at), "@Z_TBL_CELL_BEG"), static_cast<std::size_t>(table.Columns))
          << Visible(out.substr(at, end - at));
    }
  }
  // Most tables are well formed, so most of them are written as tables.
  EXPECT_GT(written, 20u);
}

}  // namespace
}  // namespace sg2prs::testing_tables
