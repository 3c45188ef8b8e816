// Random tables of every model through the whole conversion: whatever the
// spans (overlapping ones and ones past the last column included), omitted
// tags, rows without cells, cells without rows, refusals and text between
// cells, the table markup is balanced, every text of the document goes out
// exactly once, no tag is written as text, and every row has its table's
// columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/converter/tables/model_dtds.h"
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

// Writes one random document: its tags, and texts that each occur once.
class Writer {
 public:
  explicit Writer(std::mt19937& random) : random_(random) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  // A text of its own: "x12y" is inside no other.
  std::string Text() {
    Texts.push_back("x" + std::to_string(serial_++) + "y");
    return Texts.back();
  }
  // " name=value", or nothing when the value is empty.
  static std::string Attribute(const char* name, const std::string& value) {
    return value.empty() ? "" : std::string(" ") + name + "=" + value;
  }
  // A span of 1 mostly, now and then 0 to 3.
  std::string Span() { return Chance(70) ? "" : std::to_string(Pick(0, 3)); }
  // A row's start tag, left out now and then where the content model
  // implies the row (the first one) or the row before goes on (its end tag
  // was left out too): cells then follow without a row of their own.
  // True when the row has a row element of its own.
  bool RowStart(const std::string& tag) {
    const bool written = !MayOmitRowStart || Chance(85);
    if (written) Document += tag;
    const bool own = written || RowImplied;
    MayOmitRowStart = RowImplied = false;
    return own;
  }
  void RowEnd(const std::string& tag, int percent) {
    MayOmitRowStart = !Chance(percent);
    if (!MayOmitRowStart) Document += tag;
  }
  void TableStart() { MayOmitRowStart = RowImplied = true; }

  std::string Document;
  std::vector<std::string> Texts;
  bool MayOmitRowStart = true;  // at a table's first row, or when a row is left open
  bool RowImplied = true;       // the content model implies the next row

 private:
  std::mt19937& random_;
  int serial_ = 0;
};

// The test model's table: t (cols), r, c (span, rows); a row's end tag may
// be left out, and text between cells makes a cell of its own (c's start
// tag is left out).
void TestModelTable(Writer& w) {
  const int columns = w.Pick(1, 5);
  w.Document += w.Chance(85) ? "<t cols=" + std::to_string(columns) + ">" : "<t>";  // some are refused
  for (int r = w.Pick(1, 4); r > 0; --r) {
    w.Document += "<r>";
    for (int c = w.Pick(0, columns + 1); c > 0; --c) {
      if (w.Chance(20)) {
        w.Document += w.Text();
        continue;
      }
      w.Document += "<c" + Writer::Attribute("span", w.Span()) + Writer::Attribute("rows", w.Span()) + ">" + w.Text();
    }
    if (w.Chance(50)) w.Document += "</r>";
  }
  w.Document += "</t>";
}

// CALS: a tgroup with named colspecs, perhaps a spanspec and a thead; rows
// with entries placed by name, spanning by namest and nameend (some
// backwards, past the last column, or over columns held from above) and
// down by morerows; rows without entries, entries after a full row, a
// first entry implied by its text, and entries whose row start tag is left
// out.
void CalsTable(Writer& w) {
  const int columns = w.Pick(1, 5);
  auto column = [&] { return "c" + std::to_string(w.Pick(1, columns)); };
  w.Document += "<table><tgroup" + (w.Chance(90) ? " cols=" + std::to_string(columns) : std::string()) + ">";
  for (int c = 1; c <= columns; ++c) w.Document += "<colspec colname=c" + std::to_string(c) + ">";
  if (w.Chance(30)) w.Document += "<spanspec spanname=s namest=c1 nameend=" + column() + ">";
  auto rows = [&](int count) {
    w.TableStart();
    for (int r = 0; r < count; ++r) {
      const bool ownRow = w.RowStart("<row>");
      const int entries = w.Chance(15) ? 0 : w.Pick(1, columns + 1);
      for (int e = 0; e < entries; ++e) {
        if (e == 0 && ownRow && w.Chance(10)) {
          w.Document += w.Text();  // a row's first entry, implied by its text
          continue;
        }
        std::string entry = "<entry";
        const int place = w.Pick(0, 9);
        if (place == 0) entry += " colname=" + column();
        if (place == 1 || place == 2) entry += " namest=" + column() + (w.Chance(80) ? " nameend=" + column() : "");
        if (place == 3) entry += " spanname=s";
        if (w.Chance(25)) entry += " morerows=" + std::to_string(w.Pick(0, 2));
        w.Document += entry + ">" + w.Text() + (w.Chance(30) ? "</entry>" : "");
      }
      w.RowEnd("</row>", 40);
    }
  };
  if (w.Chance(30)) {
    w.Document += "<thead>";
    rows(w.Pick(1, 2));
    w.Document += "</thead>";
  }
  w.Document += "<tbody>";
  rows(w.Pick(1, 4));
  w.Document += "</tbody></tgroup></table>";
}

// HTML: rows of td and th with colspan and rowspan (overlapping ones
// included), rows without cells, cells whose tr start tag is left out, and
// now and then a table inside a cell, which is that cell's text.
void HtmlTable(Writer& w, int depth) {
  w.Document += w.Chance(50) ? "<table border=1>" : "<table>";
  w.TableStart();
  for (int r = w.Pick(1, 4); r > 0; --r) {
    w.RowStart("<tr>");
    for (int c = w.Chance(15) ? 0 : w.Pick(1, 4); c > 0; --c) {
      w.Document += std::string(w.Chance(20) ? "<th" : "<td") + Writer::Attribute("colspan", w.Span()) +
                    Writer::Attribute("rowspan", w.Span()) + ">" + w.Text();
      if (depth == 0 && w.Chance(5)) {
        const bool mayOmit = w.MayOmitRowStart;
        HtmlTable(w, depth + 1);
        w.MayOmitRowStart = mayOmit;
      }
    }
    w.RowEnd("</tr>", 50);
  }
  w.Document += "</table>";
}

// grid and sw: numcols (sometimes missing or too many), rows of cells with
// both spans; more cells than columns start rows without row element, and
// row start tags are left out where a row may go without one.
void KeywordTable(Writer& w, const char* table, const char* row, const char* cell) {
  const int columns = w.Pick(1, 5);
  const int given = w.Chance(85) ? columns : w.Pick(0, 1) * 65;
  w.Document += std::string("<") + table + " numcols=" + std::to_string(given) + ">";
  w.TableStart();
  for (int r = w.Pick(1, 4); r > 0; --r) {
    w.RowStart(std::string("<") + row + ">");
    for (int c = w.Pick(1, columns + 2); c > 0; --c)
      w.Document += std::string("<") + cell + Writer::Attribute("cspan", w.Span()) +
                    Writer::Attribute("rspan", w.Span()) + ">" + w.Text();
    w.RowEnd(std::string("</") + row + ">", 40);
  }
  w.Document += std::string("</") + table + ">";
}

// ctbl: a heading of rows of cth cells (rows without cells included) and a
// body of rows that may begin with a spanning subheading; cte cells placed
// by cb and ce, and down by rb and re (some before the current row, some
// over columns held from above).
void CtblTable(Writer& w) {
  const int columns = w.Pick(1, 5);
  w.Document += "<ctbl" + (w.Chance(90) ? " numcols=" + std::to_string(columns) : std::string()) + "><cthd>";
  const int heading = w.Pick(0, 2);
  for (int r = 0; r < heading; ++r) {
    w.Document += "<cthr>";
    for (int c = w.Pick(0, columns); c > 0; --c) w.Document += "<cth>" + w.Text();
    w.Document += "</cthr>";
  }
  w.Document += "</cthd><ctby>";
  const int rows = w.Pick(1, 3);
  for (int r = heading + 1; r <= heading + rows; ++r) {
    w.Document += "<ctr>";
    if (w.Chance(20)) w.Document += "<ctsb1>" + w.Text();
    for (int c = w.Pick(1, columns + 1); c > 0; --c) {
      std::string entry = "<cte";
      if (w.Chance(30)) {
        const int first = w.Pick(1, columns);
        entry += " cb=" + std::to_string(first);
        if (w.Chance(50)) entry += " ce=" + std::to_string(w.Chance(90) ? w.Pick(first, columns) : columns + 1);
      }
      if (w.Chance(20)) {
        // The row it stands in (counted from 1, heading rows included), or
        // the next one; now and then one already passed.
        const int first = w.Chance(90) ? w.Pick(r, r + 1) : r - 1;
        entry += " rb=" + std::to_string(first) + " re=" + std::to_string(first + w.Pick(0, 2));
      }
      w.Document += entry + ">" + w.Text();
    }
  }
  w.Document += "</ctby></ctbl>";
}

struct ModelCase {
  const char* Name;
  const char* Dtd;
  const TableModel* TestModel;  // null: the model the LGC file chooses
  std::function<void(Writer&)> Table;
};

const std::vector<ModelCase>& ModelCases() {
  static const std::vector<ModelCase> cases = {
      {"test model", kTableDtd, &TestTableModel, TestModelTable},
      {"test model, HTML records", kTableDtd, &TestHtmlRecordsModel, TestModelTable},
      {"CALS", kCalsDtd, nullptr, CalsTable},
      {"HTML", kHtmlRowsDtd, nullptr, [](Writer& w) { HtmlTable(w, 0); }},
      {"grid", kGridDtd, nullptr, [](Writer& w) { KeywordTable(w, "table", "row", "cell"); }},
      {"sw", kSwDtd, nullptr, [](Writer& w) { KeywordTable(w, "swtable", "swrow", "swcell"); }},
      {"ctbl", kCtblDtd, nullptr, CtblTable},
  };
  return cases;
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
