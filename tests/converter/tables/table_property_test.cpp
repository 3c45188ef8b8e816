// Random tables of every model through the whole conversion: whatever the
// spans (overlapping ones and ones past the last column included), omitted
// tags, rows without cells, cells without rows, refusals and text between
// cells, the table markup is balanced, every text of the document goes out
// exactly once, no tag is written as text, and every row has its table's
// columns. A table converts after another as it does alone.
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

// Nothing of a table, written, refused or given up, carries over into the
// next one: two tables one after the other convert as each does alone.
TEST(TableProperty, RandomTablesConvertAfterAnotherAsAlone) {
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  const std::string between = "@P = b";
  for (const ModelCase& model : ModelCases()) {
    SCOPED_TRACE(model.Name);
    for (int round = 0; round < 30; ++round) {
      Writer w(random);
      model.Table(w);
      const std::string first = w.Document;
      w.Document.clear();
      model.Table(w);
      const std::string second = w.Document;
      std::string bytes[3];
      const std::string documents[3] = {"<doc><p>a" + first + "<p>b</doc>", "<doc><p>b" + second + "<p>c</doc>",
                                        "<doc><p>a" + first + "<p>b" + second + "<p>c</doc>"};
      for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TestModelScope> scope;
        if (model.TestModel) scope = std::make_unique<TestModelScope>(*model.TestModel);
        const TableConversion result = ConvertTables(documents[i], model.Dtd);
        ASSERT_EQ(result.Status, 0) << documents[i];
        bytes[i] = result.Bytes;
      }
      SCOPED_TRACE(documents[2]);
      ASSERT_EQ(bytes[1].substr(0, between.size()), between) << Visible(bytes[1]);
      EXPECT_EQ(Visible(bytes[2]), Visible(bytes[0] + bytes[1].substr(between.size())));
    }
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
