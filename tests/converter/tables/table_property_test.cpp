// Random tables of every model through the whole conversion: whatever the
// spans (overlapping ones and ones past the last column included), omitted
// tags, rows without cells, cells without rows, refusals and text between
// cells, the table markup is balanced, every text of the document goes out
// exactly once, no tag is written as text, and every row has its table's
// columns.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/converter/tables/random_tables.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/table_markup.h"
#include "tests/converter/tables/test_table_model.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_tables {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
  return count;
}

TEST(TableProperty, RandomTablesOfEveryModelStayWhole) {
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  for (const ModelCase& model : ModelCases()) {
    SCOPED_TRACE(model.Name);
    std::size_t tables = 0;
    for (int round = 0; round < 60; ++round) {
      Writer w(random);
      w.Document = "<doc><p>" + w.Text();
      model.Table(w);
      w.Document += "<p>" + w.Text() + "</doc>";
      SCOPED_TRACE(w.Document);
      std::unique_ptr<TestModelScope> scope;
      if (model.TestModel) scope = std::make_unique<TestModelScope>(*model.TestModel);
      const TableConversion result = ConvertTables(w.Document, model.Dtd);
      ASSERT_EQ(result.Status, 0);
      EXPECT_EQ(result.TemporaryFilesLeft, 0);
      EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
      const std::string& out = result.Bytes;
      // Balanced markup, each piece in its place, no row without cells.
      const Markup markup = ReadMarkup(out, true);
      ASSERT_EQ(markup.error, "") << Visible(out);
      for (const std::string& text : w.Texts) EXPECT_EQ(Count(out, text), 1u) << text << "\n" << Visible(out);
      // A tag written as text would show its "<" (doubled).
      EXPECT_EQ(out.find('<'), std::string::npos) << Visible(out);
      for (const MarkupTable& table : markup.tables)
        for (const std::vector<MarkupCell>& row : table.rows)
          EXPECT_EQ(static_cast<int>(row.size()), table.columns) << RowPattern(row) << "\n" << Visible(out);
      tables += markup.tables.size();
    }
    // Spans past the last column and the like refuse about half of the
    // tables; the others are written as tables.
    EXPECT_GT(tables, 12u);
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
