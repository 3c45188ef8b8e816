// Tables through the whole conversion with the test model: both passes, the
// abandonment of a table and the failures of the scratch file.
#include "converter/tables/table_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/session/settings.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/converter/output/conversion_fixture.h"
#include "tests/converter/speed_switches.h"
#include "tests/converter/tables/memory_scratch_file.h"
#include "tests/converter/tables/model_dtds.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/table_expect.h"
#include "tests/converter/tables/test_table_model.h"

namespace sg2prs::testing_tables {
namespace {

constexpr const char* kPiece = "\r\n\r\n";

// The head of a test-model table of `columns` equal columns.
std::string Head(int columns) {
  const char* widths[] = {"", "6.50", "3.25,3.25", "2.17,2.17,2.17"};
  return std::string(kPiece) + "@Z_TBL_BEG = VERSION(7), COLUMNS(" + std::to_string(columns) +
         "), DIMENSION(IN), COLWIDTHS(" + widths[columns] +
         "), HGUTTER(.03), VGUTTER(.05), BOX(Single), HGRID(Single), VGRID(Single)";
}
std::string Piece(const char* text) { return std::string(kPiece) + text; }
std::string Cell(const std::string& text) {
  return Piece("@Z_TBL_CELL_BEG =") + Piece("@Table Text = ") + text + Piece("@Z_TBL_CELL_END =");
}
std::string Row(std::initializer_list<std::string> cells) {
  std::string row = Piece("@Z_TBL_ROW_BEG =");
  for (const std::string& cell : cells) row += cell;
  return row + Piece("@Z_TBL_ROW_END =");
}
std::string End() { return Piece("@Z_TBL_END ="); }

struct Case {
  const char* Name;
  std::string Document;
  std::string Expected;
  std::string Dtd = kTableDtd;
  int Status = 0;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestModelScope model;
    const TableConversion result = ConvertTables(c.Document, c.Dtd);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(Visible(result.Bytes), Visible(c.Expected));
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
    EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
  }
}

TEST(TablePasses, WholeTables) {
  const std::string table2x2 = Head(2) + Row({Cell("a"), Cell("b")}) + Row({Cell("c"), Cell("d")}) + End();
  RunCases({
      {"the golden table", "<doc><t cols=2><r><c>a<c>b<r><c>c<c>d</t></doc>", table2x2},
      {"text around", "<doc><p>x<t cols=2><r><c>a<c>b<r><c>c<c>d</t><p>y</doc>",
       "@P = x" + table2x2 + "\r\n\r\n@P = y"},
      {"an omitted body opens once", "<doc><t cols=1><r><c>a</t></doc>", Head(1) + Row({Cell("a")}) + End()},
      {"two tables", "<doc><p>x<t cols=1><r><c>a</t><t cols=1><r><c>b</t></doc>",
       "@P = x" + Head(1) + Row({Cell("a")}) + End() + Head(1) + Row({Cell("b")}) + End()},
      {"a short row is filled", "<doc><t cols=2><r><c>a<r><c>b<c>c</t></doc>",
       Head(2) + Row({Cell("a"), Cell("")}) + Row({Cell("b"), Cell("c")}) + End()},
      {"a cell after a full row starts a row", "<doc><t cols=2><r><c>a<c>b<c>c</t></doc>",
       Head(2) + Row({Cell("a"), Cell("b")}) + Row({Cell("c"), Cell("")}) + End()},
      {"so it does in a table after another", "<doc><t cols=1><r><c>a</t><t cols=1><r><c>b<c>c</r></t></doc>",
       Head(1) + Row({Cell("a")}) + End() + Head(1) + Row({Cell("b")}) + Row({Cell("c")}) + End()},
      {"spans", "<doc><t cols=2><r><c span=2 rows=2>a<r><r><c>b</t></doc>",
       Head(2) +
           Row({Piece("@Z_TBL_CELL_BEG =") + Piece("@Table Text = ") + "a" + Piece("@Z_TBL_CELL_END =") +
                Piece("@Z_TBL_CELL_BEG = HJOINED") + Piece("@Table Text =") + Piece("@Z_TBL_CELL_END =")}) +
           Row({Piece("@Z_TBL_CELL_BEG = VJOINED") + Piece("@Table Text = ") + Piece("@Z_TBL_CELL_END ="),
                Piece("@Z_TBL_CELL_BEG = VJOINED") + Piece("@Table Text = ") + Piece("@Z_TBL_CELL_END =")}) +
           Row({Cell("b"), Cell("")}) + End()},
      {"a cell from an entity", "<doc><t cols=2><r><c>a&cell;</t></doc>",
       Head(2) + Row({Cell("a"), Cell("e")}) + End()},
      {"record ends and white space between cells are no content", "<doc><t cols=1>\n<r> \n <c>a\nb</t></doc>",
       Head(1) + Row({Cell("a\r\nb")}) + End()},
  });
}

TEST(TablePasses, RefusedTablesAreContent) {
  RunCases({
      {"no columns", "<doc><p>x<t><r><c>a</t><p>y</doc>", "@P = xa\r\n\r\n@P = y"},
      {"a table from an entity text", "<doc><p>x&tab;</doc>", "@P = xq"},
      {"the input ends in the measuring pass", "<doc><p>x<t cols=1><r><c>a", "@P = xa"},
      {"a second table after an abandoned one", "<doc><t><r><c>a</t><t cols=1><r><c>b</t></doc>",
       "a" + Head(1) + Row({Cell("b")}) + End()},
      {"a table inside a cell gives the outer one up; the inner one is a table",
       "<doc><t cols=1><r><c>a<t cols=1><r><c>b</t></t></doc>", "a" + Head(1) + Row({Cell("b")}) + End(),
       "models grid\ndoctype doc\nelement doc - - (body)\nelement body O O (p|t)*\nelement p - O (#PCDATA)\n"
       "element t - - (r+)\nelement r - O (c+)\nelement c O O (#PCDATA|t)*\nattlist t cols CDATA #IMPLIED\n"},
  });
}

TEST(TablePasses, AnOpenTableEndsAtTheNextTable) {
  // The second DTD: t's end tag may be left out, so a table start closes
  // the table before it.
  const std::string dtd =
      "models grid\ndoctype doc\nelement doc - - (body)\nelement body O O (p|t)*\nelement p - O (#PCDATA)\n"
      "element t - O (r+)\nelement r - O (c+)\nelement c O O (#PCDATA)\nattlist t cols CDATA #IMPLIED\n";
  RunCases({{"two whole tables", "<doc><t cols=1><r><c>a<t cols=1><r><c>b</doc>",
             Head(1) + Row({Cell("a")}) + End() + Head(1) + Row({Cell("b")}) + End(), dtd}});
}

TEST(TablePasses, RefusalsInEachPass) {
  const struct {
    const char* Name;
    int RefuseFrom;  // of c's starts
    std::uint8_t RefusePass;
    std::string Document, Expected;
  } cases[] = {
      {"a refused cell in the measuring pass", 2, 1, "<doc><p>x<t cols=2><r><c>a<c>b</t><p>y</doc>",
       "@P = xab\r\n\r\n@P = y"},
      // The tag had ended the cell before it: the text follows that cell, and
      // the refused cell has neither begin nor end.
      {"a refused tag in the writing pass is text", 2, 2, "<doc><t cols=2><r><c>a<c>b</t></doc>",
       Head(2) + Piece("@Z_TBL_ROW_BEG =") + Cell("a") + "<<c>>b" + Piece("@Z_TBL_ROW_END =") + End()},
      {"a refused cell implied by text in the writing pass gives the table up", 1, 2,
       "<doc><p>x<t cols=1><r>a</t><p>y</doc>", "@P = xa\r\n\r\n@P = y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestModelScope model;
    TestTable.RefuseElement = "c";
    TestTable.RefuseFrom = c.RefuseFrom;
    TestTable.RefusePass = c.RefusePass;
    const TableConversion result = ConvertTables(c.Document);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Visible(result.Bytes), Visible(c.Expected));
  }
}

TEST(TablePasses, ALongTableIsReadTwiceAcrossManyJournalBlocks) {
  // Reached by a rewind, the table's start lies behind many blocks of the
  // journal past its buffer: each pass goes back through all of them,
  // whether the table ends or is given up in either pass. Kept as a
  // checkpoint, it needs none of them: the journal keeps no block.
  constexpr int kRows = 3000;
  std::string cells, impliedCells, rows, text;
  for (int i = 0; i < kRows; ++i) {
    const std::string value = "a" + std::to_string(i);
    cells += "<r><c>" + value;
    impliedCells += "<r>" + value;
    rows += Row({Cell(value)});
    text += value;
  }
  const struct {
    const char* Name;
    const std::string& Cells;
    int RefuseFrom;  // of c's starts; 0 refuses none
    std::uint8_t RefusePass;
    std::string Expected;
  } cases[] = {
      {"the whole table", cells, 0, 0, "@P = x" + Head(1) + rows + End() + "\r\n\r\n@P = y"},
      {"the last cell refused in the measuring pass", cells, kRows, 1, "@P = x" + text + "\r\n\r\n@P = y"},
      {"the last cell, implied by text, refused in the writing pass", impliedCells, kRows, 2,
       "@P = x" + text + "\r\n\r\n@P = y"},
  };
  for (const bool kept : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (kept ? ", its start kept" : ", its start rewound to"));
      TestModelScope model;
      Settings.KeepTableStarts = kept;
      if (c.RefuseFrom) {
        TestTable.RefuseElement = "c";
        TestTable.RefuseFrom = c.RefuseFrom;
        TestTable.RefusePass = c.RefusePass;
      }
      const TableConversion result = ConvertTables("<doc><p>x<t cols=1>" + c.Cells + "</t><p>y</doc>");
      Settings.KeepTableStarts = true;
      EXPECT_EQ(result.Status, 0);
      EXPECT_EQ(result.Bytes, c.Expected);
      EXPECT_TRUE(result.Violations.empty());
      if (kept)
        EXPECT_EQ(result.MostJournalSpill, 0u);
      else
        EXPECT_GT(result.MostJournalSpill, 8u);
    }
  }
}

// After each event the output stack compares with the engine's stack only
// what the engine changed; compared whole at every event, as without the
// switch, it leaves the same output, through both passes of a table, its
// rewinds (to the journal's mark, or to a kept checkpoint), refusals in
// either pass and an abandoned table.
TEST(TablePasses, FollowingTheEngineByItsChangesLeavesWhatComparingTheWholeStackLeaves) {
  std::string dtd = kTableDtd;
  dtd.replace(dtd.find("element p - O (#PCDATA)\n"), std::string_view("element p - O (#PCDATA)\n").size(),
              "element p - O (#PCDATA|br)*\nelement br - O EMPTY\n");
  const std::string rules = std::string(kTableRules) + "rule body\n start text \"[B]\"\n end text \"[/B]\"\n";
  std::string longTable;
  for (int i = 0; i < 400; ++i) longTable += "<r><c>a" + std::to_string(i);
  const struct {
    std::string Document;
    int RefuseFrom;  // of c's starts; 0 refuses none
    std::uint8_t RefusePass;
    bool KeepStart;
  } cases[] = {
      {"<doc><p>x<br>y<t cols=2><r><c>a<c>b<r><c>c&cell;</t><p>y<br></doc>", 0, 0, true},
      {"<doc><p>x<t cols=1>" + longTable + "</t><p>y<br></doc>", 0, 0, true},
      {"<doc><p>x<t cols=1>" + longTable + "</t><p>y<br></doc>", 0, 0, false},
      {"<doc><p>x<t cols=1>" + longTable + "</t><p>y</doc>", 400, 1, true},
      {"<doc><p>x<t><r><c>a</t><t cols=1><r><c>b</t><p>y</doc>", 0, 0, true},
      {"<doc><p>x<t cols=2><r><c>a<c>b</t><p>y</doc>", 2, 1, true},
      {"<doc><t cols=2><r><c>a<c>b<br></t></doc>", 2, 2, true},
      {"<doc><p>x<t cols=1><r>a</t><p>y</doc>", 1, 2, true},
      {"<doc><p>x<t cols=1><r><c>a", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Document.substr(0, 60));
    TableConversion results[2];
    for (const bool follow : {true, false}) {
      TestModelScope model;
      if (c.RefuseFrom) {
        TestTable.RefuseElement = "c";
        TestTable.RefuseFrom = c.RefuseFrom;
        TestTable.RefusePass = c.RefusePass;
      }
      Settings.KeepTableStarts = c.KeepStart;
      Settings.FollowEngineChanges = follow;
      results[follow] = ConvertTables(c.Document, dtd, rules);
      Settings.FollowEngineChanges = true;
      Settings.KeepTableStarts = true;
      EXPECT_TRUE(results[follow].Violations.empty()) << results[follow].Violations.front();
    }
    EXPECT_EQ(results[1].Status, results[0].Status);
    EXPECT_EQ(Visible(results[1].Bytes), Visible(results[0].Bytes));
    EXPECT_NE(results[1].Bytes.find("[/B]"), std::string::npos);
  }
}

// The element engine leaves out the journal records that no rewind can
// reach. Tables read twice from their starts, given up in either pass or
// begun by an implied element, long tables kept aside and rewound to, and
// inclusions and exclusions, whose walks the engine undoes itself, convert
// as with every record written.
TEST(TablePasses, LeavingOutUnreachableRecordsConvertsAsWritingThem) {
  const std::string dtd = std::string(kTableDtd) + "element n - - (#PCDATA) -(n)\n";
  const std::string included = "models grid\ndoctype doc\nelement doc - - (body)\nelement body O O (p|t)* +(n)\n" +
                               dtd.substr(dtd.find("element p "));
  // t is implied by a row after a paragraph.
  const std::string implied = "models grid\ndoctype doc\nelement doc - - (body)\nelement body O O (p, t, p)\n" +
                              dtd.substr(dtd.find("element p "));
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += "<r><c>a" + std::to_string(i) + (i % 7 ? "" : "<n>i<n>j</n></n>");
  const struct {
    std::string Document;
    const std::string& Dtd;
    int RefuseFrom;  // of c's starts; 0 refuses none
    std::uint8_t RefusePass;
    const TableModel& Model = TestTableModel;
  } cases[] = {
      {"<doc><p>x<t cols=2><r><c>a<c>b<r><c>c<c>d</t><p>y</doc>", dtd, 0, 0},
      {"<doc><p>x<t cols=1><r><c>a</t><t cols=1><r><c>b</t></doc>", dtd, 0, 0},
      {"<doc><t><r><c>a</t><t cols=1><r><c>b</t></doc>", dtd, 0, 0},
      {"<doc><p>x<t cols=1><r><c>a", dtd, 0, 0},
      {"<doc><p>x<t cols=2><r><c>a<c>b</t><p>y</doc>", dtd, 2, 1},
      {"<doc><t cols=2><r><c>a<c>b</t></doc>", dtd, 2, 2},
      {"<doc><p>x<t cols=1><r>a</t><p>y</doc>", dtd, 1, 2},
      {"<doc><p>x<n>a<n>b</n></n><t cols=2><r><c>a<n>b</n><c>c</t><p>y<n>z</doc>", included, 0, 0},
      {"<doc><p>x<n>a</n><t cols=2><r><c>a<n>b</n><c>c</t><p>y</doc>", included, 2, 2},
      {"<doc><p>x<r><c>a<r><c>b</t><p>y</doc>", implied, 0, 0, TestHtmlRecordsModel},
      {"<doc><p>x<r><c>a<r><c>b</t><p>y</doc>", implied, 2, 1, TestHtmlRecordsModel},
      {"<doc><p>x<r><c>a<r><c>b</t><p>y</doc>", implied, 2, 2, TestHtmlRecordsModel},
      {"<doc><p>x<t cols=1>" + rows + "</t><p>y</doc>", included, 0, 0},
      {"<doc><p>x<t cols=1>" + rows + "</t><p>y</doc>", included, 2990, 1},
      {"<doc><p>x<t cols=1>" + rows + "</t><p>y</doc>", included, 2990, 2},
  };
  for (const bool kept : {false, true}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE("case " + std::to_string(i) + (kept ? ", a long table's start kept" : ""));
      TableConversion results[2];
      for (const bool reachableOnly : {false, true}) {
        TestModelScope model(cases[i].Model);
        Settings.KeepTableStarts = kept;
        Settings.WriteOnlyReachableRecords = reachableOnly;
        TestTable.RefuseElement = "c";
        TestTable.RefuseFrom = cases[i].RefuseFrom;
        TestTable.RefusePass = cases[i].RefusePass;
        results[reachableOnly] = ConvertTables(cases[i].Document, cases[i].Dtd);
        Settings.KeepTableStarts = true;
        Settings.WriteOnlyReachableRecords = true;
        EXPECT_TRUE(results[reachableOnly].Violations.empty());
      }
      EXPECT_EQ(results[0].Status, results[1].Status);
      EXPECT_EQ(Visible(results[0].Bytes), Visible(results[1].Bytes));
    }
  }
}

// A table whose end tags are left out, ended by the start tag of the next
// group or table, converts as it does when it is short, whatever its
// length: past a few thousand bytes of the journal its start is kept aside
// as a checkpoint, and the step that ends the table and begins the next one
// is still rewound to when that next one is read twice. Every switch off in
// turn gives the same bytes. CALS ends a group without its row, body and
// group end tags, or with only the row's given; HTML a table in a cell
// whose row and body end tags are left out. A mark before and after each
// element's content shows which rules ran where.
TEST(TablePasses, ALongTableEndedByWhatFollowsItConvertsAsAShortOne) {
  const std::string cals =
      "models cals\ndoctype doc\nelement doc - - (informaltable)*\nelement informaltable - - (tgroup+)\n"
      "element tgroup - O (colspec*, spanspec*, thead?, tfoot?, tbody)\nelement (colspec|spanspec) - O EMPTY\n"
      "element (thead|tfoot|tbody) - O (row+)\nelement row - O (entry|entrytbl)+\nelement entrytbl - - (tbody)\n"
      "element entry - O (#PCDATA|para)*\nelement para - O (#PCDATA)\nattlist tgroup cols NUMBER #IMPLIED\n";
  const std::string html =
      "models html\ndoctype html\nelement html O O (body)\nelement body O O (p|table)*\n"
      "element table - - (caption?, thead?, tfoot?, tbody+)\nelement caption - - (#PCDATA)\n"
      "element (thead|tfoot) - O (tr+)\nelement tbody O O (tr+)\nelement tr - O (th|td)+\n"
      "element (th|td) - O (#PCDATA|p|table)*\nelement p - O (#PCDATA)\n";
  auto marks = [](std::initializer_list<const char*> names) {
    std::string rules = "element";
    for (const char* name : names) rules += std::string(" ") + name;
    rules += "\n";
    for (const char* name : names)
      rules += std::string("rule ") + name + "\n start text \"<(" + name + ">\"\n end text \"<)" + name + ">\"\n";
    return rules;
  };
  const std::string calsRules = marks({"doc", "informaltable", "tgroup", "tbody", "row", "entry", "para"});
  const std::string htmlRules = marks({"table", "tbody", "tr", "td", "p"});
  const std::string calsHead =
      "\r\n\r\n@Z_TBL_BEG = VERSION(7), COLUMNS(1), DIMENSION(IN), COLWIDTHS(6.50), HGUTTER(.03), VGUTTER(.05), "
      "HGRID(Single), VGRID(Single)";
  const std::string calsRest = calsHead + Row({Cell("y")}) + End() + "<)informaltable><)doc>";
  const struct {
    const char* Name;
    const std::string& Dtd;
    const std::string& Rules;
    const char *Start, *Piece, *Rest;
    std::string Expected;  // what follows the first table's end
  } shapes[] = {
      {"CALS, the row, body and group end tags left out", cals, calsRules,
       "<doc><informaltable><tgroup cols=\"1\"><tbody><row><entry>", "x<para>x</para>",
       "</entry><tgroup cols=\"1\"><tbody><row><entry>y</entry></row></tbody></tgroup></informaltable></doc>",
       calsRest},
      {"CALS, the body and group end tags left out", cals, calsRules,
       "<doc><informaltable><tgroup cols=\"1\"><tbody><row><entry>", "x<para>x</para>",
       "</entry></row><tgroup cols=\"1\"><tbody><row><entry>y</entry></row></tbody></tgroup></informaltable></doc>",
       calsRest},
      // The second table has no rows: it is refused and goes to the rules.
      {"HTML", html, htmlRules, "<table><tr><td>", "x<p>x", "</td><table>", "<(table><)table>"},
  };
  for (const auto& shape : shapes) {
    // Short, at the length past which the start is kept, and long.
    for (const int pieces : {1, 60, 61, 80, 400}) {
      SCOPED_TRACE(std::string(shape.Name) + ", " + std::to_string(pieces) + " pieces");
      std::string document = shape.Start;
      for (int i = 0; i < pieces; ++i) document += shape.Piece;
      document += shape.Rest;
      std::string bytes;
      testing_switches::ForEachSwitchOff([&](const testing_switches::SpeedSwitch* off) {
        SCOPED_TRACE(off ? std::string(off->Name) + " off" : "every switch on");
        const testing_output::Converted result = testing_output::Convert(shape.Dtd, shape.Rules, document);
        EXPECT_EQ(result.Status, 0);
        EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
        const std::size_t end = result.Bytes.find("@Z_TBL_END =");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(Visible(result.Bytes.substr(end + 12)), Visible(shape.Expected));
        if (!off) {
          bytes = result.Bytes;
          // The shortest table's start is rewound to, the longest one's kept.
          if (pieces == 1 || pieces == 400) {
            EXPECT_EQ(result.TableStartKept, pieces == 400);
          }
        }
        EXPECT_EQ(Visible(result.Bytes), Visible(bytes));
      });
    }
  }
}

TEST(TablePasses, AnImpliedParentOpensOnce) {
  TestModelScope model;
  const TableConversion result =
      ConvertTables("<doc><t cols=1><r><c>a</t></doc>", kTableDtd, "rule body\n start text \"[B]\"\n");
  EXPECT_EQ(Visible(result.Bytes), Visible("[B]" + Head(1) + Row({Cell("a")}) + End()));
}

// An element opened on the way to the tag's own runs its handler without
// the tag's attributes, and leaves them all to the tag's own element: a row
// that an entry implies takes no rowsep of the entry's, which then clears
// the rule below the entry alone.
TEST(TablePasses, AnImpliedElementLeavesTheTagsAttributesToItsOwn) {
  ExpectTableCases({
      {"CALS: the row that an entry implies", kCalsDtd,
       "<table><tgroup cols=2><tbody><entry rowsep=0>a<entry>b<row><entry>c<entry>d</tbody></tgroup></table>",
       Written(
           Table(HeadOf(2, "3.25,3.25", ", HGRID(Single), VGRID(Single), L0(R1C0..R1C1)"), {{"a", "b"}, {"c", "d"}}))},
  });
}

TEST(TablePasses, TheFrameStepRunsForFrameElementsOutsideTables) {
  TestModelScope model;
  const TableConversion result = ConvertTables("<doc><p>x<t cols=1><r><c>a</t><p>y<p>z</doc>");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(TestTable.FrameCalls, 3);
  EXPECT_EQ(TestTable.TableStarts[1], 1);
  EXPECT_EQ(TestTable.TableStarts[2], 1);
}

TEST(TablePasses, ScratchFileFailures) {
  const struct {
    const char* Name;
    bool FailCreate;
    int FailWrite, FailRead;
    int Status;
    const char* Bytes;  // null: not looked at
  } cases[] = {
      {"the scratch file cannot be made: content", true, 0, 0, 0, "@P = xa"},
      {"a short write ends the conversion", false, 1, 0, -1, nullptr},
      {"a short read ends the conversion", false, 0, 2, -1, nullptr},  // the row after the head's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestModelScope model;
    MemoryScratchFile scratch;
    ScratchFileScope scope(scratch);
    scratch.FailCreate = c.FailCreate;
    scratch.FailWrite = c.FailWrite;
    scratch.FailRead = c.FailRead;
    const TableConversion result = ConvertTables("<doc><p>x<t cols=1><r><c>a</t></doc>");
    EXPECT_EQ(result.Status, c.Status);
    if (c.Bytes) {
      EXPECT_EQ(Visible(result.Bytes), Visible(c.Bytes));
    }
  }
}

// The real scratch file writes its records a block at a time: a disk that
// takes no byte fails the table when the writing pass reads them back.
TEST(TablePasses, AFullDiskFailsTheRealScratchFile) {
  TestModelScope model;
  // Room for the temporary copy of the mapping file, and no more.
  const std::string mapping = testing_output::BuildMapping(std::string("element doc body p t r c\n") + kTableRules);
  platform::SetWriteBudget(static_cast<std::int64_t>(mapping.size()));
  const TableConversion result = ConvertTables("<doc><p>x<t cols=1><r><c>a</t></doc>");
  platform::SetWriteBudget(-1);
  EXPECT_EQ(result.Status, static_cast<int>(kScratchFileFailed));
  EXPECT_EQ(result.TemporaryFilesLeft, 0);
}

}  // namespace
}  // namespace sg2prs::testing_tables
