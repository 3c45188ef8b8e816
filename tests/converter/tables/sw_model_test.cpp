// The sw table model played through the engine's state machine, grid and
// writers: the width list, the rows' edges and what the first row decides,
// cell edges, rows without row element and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/tables/table_models.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/keyword_model_expect.h"
#include "tests/converter/tables/keyword_model_player.h"
#include "tests/converter/tables/model_table_checks.h"

namespace sg2prs::testing_tables {
namespace {

// Each test starts from the install SetUp makes; the looping tests call Uninstall and then Install
// again before every case, so no table state, defaults or written pieces carry from one case into
// the next.
class SwModelTest : public KeywordModelTest {
 protected:
  void SetUp() override { Install(0x08); }
};

TEST_F(SwModelTest, GoldenTable) {
  // Only the first row's tbord and bbord reach the head's BOX and HGRID (see
  // OnlyTheFirstRowDecidesTheTable); the cwidth list comes out as 1.50,2,3, with two decimals only
  // where a fraction is present.
  EXPECT_EQ(Play("<swtable numcols=3 cwidth=\"1.5in 2in 3in\"><swrow tbord=tt bbord=tb><swcell>a<swcell>b"
                 "<swcell>c<swrow lbord=nl><swcell>d<swcell>e<swcell>f</swtable>"),
            kOk);
  EXPECT_EQ(Pieces(), Table("@Z_TBL_BEG = VERSION(7), COLUMNS(3), DIMENSION(IN), COLWIDTHS(1.50,2,3), "
                            "HGUTTER(.03), VGUTTER(.05), BOX(Thick), HGRID(Thick), VGRID(Single), "
                            "L0(R1C1..R2C1), L0(R1C2..R2C2)",
                            {{"a", "b", "c"}, {"d", "e", "f"}}));
}

// A cwidth value and the COLWIDTHS list that a three-column table is expected to write for it.
struct WidthCase {
  const char* List;
  const char* Widths;
};

// Worked cases: "1in 2in 0 4in" drops the fourth length and gives the zero column what is left of
// 6.50 after 1 and 2, so 3.50; "99in 1in" keeps the 1 and shares the other 5.50 between the two
// remaining columns, 2.75 each; an empty list gives three shares of 2.17.
TEST_F(SwModelTest, WidthList) {
  const WidthCase cases[] = {
      {"1.5in 2in 3in", "1.50,2,3"},
      {"1.5in,2in;3in", "1.50,2,3"},
      {" 1.5in 2in 3in", "1.50,2,3"},
      {"1in .5in 2in", "1,0.50,2"},
      // Lengths past the table's columns take no share.
      {"1in 2in 0 4in", "1,2,3.50"},
      {"", "2.17,2.17,2.17"},
      {"99in 1in", "2.75,1,2.75"},  // too large: shared out
      {"4000w 4000w", "3.33,3.33,0.30"},
  };
  for (const WidthCase& c : cases) {
    Uninstall();
    Install(0x08);
    // One cell is enough: the widths are decided before any cell is read, and ColWidths reads them
    // from what Play wrote.
    EXPECT_EQ(Play(std::string("<swtable numcols=3 cwidth=\"") + c.List + "\"><swrow><swcell>x</swtable>"), kOk)
        << c.List;
    EXPECT_EQ(ColWidths(), c.Widths) << c.List;
  }
}

// The list holds 200 lengths for 64 columns, and the written list must still have exactly 64
// entries, which means 63 commas.
TEST_F(SwModelTest, LongWidthListStaysInBounds) {
  std::string list;
  for (int i = 0; i < 200; ++i) list += "1200w ";
  EXPECT_EQ(Play("<swtable numcols=64 cwidth=\"" + list + "\"><swrow><swcell>x</swtable>"), kOk);
  const std::string widths = ColWidths();
  EXPECT_EQ(std::count(widths.begin(), widths.end(), ','), 63);
  EXPECT_EQ(widths.substr(0, 4), "1,1,");
}

// The attributes of a first row, the Before and After bytes each cell default is expected to get
// from them, and the table's expected box ruling and grid rulings.
struct RowCase {
  const char* Attributes;
  std::uint8_t Before, After, Box, Grid;
};

// The first row's edges: its cells' defaults, the box and the grid.
TEST_F(SwModelTest, RowEdges) {
  // A word that is no edge keyword, such as bogus, leaves the same values as no attribute at all,
  // while lbord=tt, a keyword of another edge, leaves the same Before as lbord=nl.
  const RowCase cases[] = {
      {"", 0x09, 0x00, 1, 0x09},
      {"lbord=nl", 0x01, 0x00, 0, 0x01},
      {"lbord=sl", 0x09, 0x00, 1, 0x09},
      {"lbord=bogus", 0x09, 0x00, 1, 0x09},
      {"lbord=dl", 0x11, 0x00, 0, 0x11},
      {"lbord=tt", 0x01, 0x00, 0, 0x01},  // a word of another edge removes the single
      {"tbord=dt", 0x0A, 0x00, 0, 0x0A},
      {"tbord=nt", 0x08, 0x00, 0, 0x08},
      {"tbord=bogus", 0x09, 0x00, 1, 0x09},
      {"rbord=dr", 0x09, 0x10, 1, 0x11},
      {"rbord=er", 0x09, 0x28, 1, 0x29},
      {"bbord=dotb", 0x09, 0x01, 1, 0x09},
      {"bbord=nb", 0x09, 0x00, 1, 0x09},
      {"bbord=tt", 0x09, 0x00, 1, 0x09},
      {"tbord=st lbord=dl", 0x11, 0x00, 0, 0x11},
      {"tbord=tt bbord=tb", 0x0D, 0x05, 5, 0x0D},
      {"tbord=dt bbord=db lbord=sl rbord=sr", 0x0A, 0x0A, 1, 0x0A},
      {"tbord=dt bbord=db lbord=el rbord=dr", 0x2A, 0x12, 2, 0x12},
      {"tbord=et bbord=eb lbord=el rbord=nr", 0x2D, 0x05, 5, 0x2D},
  };
  for (const RowCase& c : cases) {
    Uninstall();
    Install(0x08);
    // Measure runs only the measuring pass, which is enough to set Defaults and the rulings that
    // these checks read.
    EXPECT_EQ(Measure(std::string("<swtable numcols=2><swrow ") + c.Attributes + ">"), kOk) << c.Attributes;
    // Asserted so that a missing Defaults array stops the case before it is indexed.
    ASSERT_NE(Tables->Defaults, nullptr);
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(Tables->Defaults[column].Before, c.Before) << c.Attributes;
      EXPECT_EQ(Tables->Defaults[column].After, c.After) << c.Attributes;
    }
    EXPECT_EQ(Tables->BoxRuling, c.Box) << c.Attributes;
    EXPECT_EQ(Tables->GridRulings, c.Grid) << c.Attributes;
  }
}

TEST_F(SwModelTest, OnlyTheFirstRowDecidesTheTable) {
  // The second row's edges reach only its own cell, whose Grid entry gets 0x12 on both sides,
  // while BoxRuling and GridRulings keep the first row's values 1 and 0x09.
  EXPECT_EQ(Measure("<swtable numcols=1><swrow><swcell>a<swrow tbord=dt bbord=db lbord=dl rbord=dr><swcell>b"), kOk);
  EXPECT_EQ(Tables->BoxRuling, 1);
  EXPECT_EQ(Tables->GridRulings, 0x09);
  EXPECT_EQ(Tables->Grid[0].Before, 0x12);
  EXPECT_EQ(Tables->Grid[0].After, 0x12);
}

// Every keyword means what its spelling says on each cell edge; the row
// makes every edge thick first.
TEST_F(SwModelTest, KeywordTable) {
  // The test expects exactly 28 keywords in sorted order, and every word must be known to
  // SwSpelling before it is checked on the four edges.
  ASSERT_EQ(SwTableModel.Keywords.size(), 28u);
  ExpectModelTablesSorted(SwTableModel);
  for (const TableKeyword& keyword : SwTableModel.Keywords) {
    const std::string word = keyword.Word;
    const Spelling spelling = SwSpelling(word);
    EXPECT_TRUE(spelling.Known) << word;
    Uninstall();
    Install(0x08);
    // Each of the four cells checks one side: cell 0 its bottom, cell 1 its left, cell 2 its right
    // and cell 3 its top, read back from that cell's After or Before.
    ASSERT_EQ(Measure("<swtable numcols=4><swrow tbord=tt bbord=tb lbord=tl rbord=tr><swcell bbord=" + word +
                      "><swcell lbord=" + word + "><swcell rbord=" + word + "><swcell tbord=" + word + ">"),
              kOk);
    EXPECT_EQ(Tables->Grid[0].After, EdgeAfterWord(0x2D, 0, 'b', spelling)) << word;
    EXPECT_EQ(Tables->Grid[1].Before, EdgeAfterWord(0x2D, 3, 'l', spelling)) << word;
    EXPECT_EQ(Tables->Grid[2].After, EdgeAfterWord(0x2D, 3, 'r', spelling)) << word;
    EXPECT_EQ(Tables->Grid[3].Before, EdgeAfterWord(0x2D, 0, 't', spelling)) << word;
  }
  // A word that is no keyword leaves the cell's edge none.
  Uninstall();
  Install(0x08);
  // The same cell also carries cspan=0 and rspan=-2; these come out as a span of 1 and one row
  // left.
  ASSERT_EQ(Measure("<swtable numcols=1><swrow tbord=tt bbord=tb lbord=tl rbord=tr>"
                    "<swcell bbord=x lbord=x rbord=x tbord=x cspan=0 rspan=-2>"),
            kOk);
  EXPECT_EQ(Tables->Grid[0].Before, 0);
  EXPECT_EQ(Tables->Grid[0].After, 0);
  EXPECT_EQ(Tables->Grid[0].Span, 1);
  EXPECT_EQ(Tables->Grid[0].RowsLeft, 1);
}

TEST_F(SwModelTest, HeaderRows) {
  // headers=-1 writes no HEADERS item, and 300 is written as HEADERS(255).
  const std::pair<const char*, const char*> cases[] = {
      {"headers=2", ", HEADERS(2), BOX(Single), HGRID(Single), VGRID(Single)"},
      {"headers=-1", ", BOX(Single), HGRID(Single), VGRID(Single)"},
      {"headers=300", ", HEADERS(255), BOX(Single), HGRID(Single), VGRID(Single)"},
  };
  for (const auto& [attributes, rules] : cases) {
    Uninstall();
    Install(0x08);
    EXPECT_EQ(Play(std::string("<swtable numcols=1 ") + attributes + "><swrow><swcell>x</swtable>"), kOk);
    EXPECT_EQ(Head(), HeadOf(1, "6.50", rules)) << attributes;
  }
}

TEST_F(SwModelTest, RowsWithoutRowElement) {
  // A fourth cell in a three-column row starts a row with no swrow element, which is padded with
  // two empty cells; the second table, with a single cell, is padded to three columns.
  EXPECT_EQ(Play("<swtable numcols=3><swrow><swcell>a<swcell>b<swcell>c<swcell>d</swtable>"
                 "<swtable numcols=3><swrow><swcell>e</swtable>"),
            kOk);
  const std::string head = HeadOf(3, "2.17,2.17,2.17", ", BOX(Single), HGRID(Single), VGRID(Single)");
  std::vector<std::string> expected = Table(head, {{"a", "b", "c"}, {"d", "", ""}});
  const std::vector<std::string> second = Table(head, {{"e", "", ""}});
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Pieces(), expected);
  ExpectBalanced(Pieces());
}

TEST_F(SwModelTest, RefusedTablesAreAbandoned) {
  // The cases are: no numcols, 0, 65, 300 or a non-number; a cspan past the columns; no row; no
  // end tag; and a table without numcols after a good one. Each must return kTableEventRefused, be
  // abandoned once and leave Defaults null.
  const char* refused[] = {
      "<swtable><swrow><swcell>a</swtable>",
      "<swtable numcols=0><swrow><swcell>a</swtable>",
      "<swtable numcols=65><swrow><swcell>a</swtable>",
      "<swtable numcols=300><swrow><swcell>a</swtable>",
      "<swtable numcols=x><swrow><swcell>a</swtable>",
      "<swtable numcols=2><swrow><swcell cspan=3>a</swtable>",
      "<swtable numcols=2><swrow><swcell cspan=1000>a</swtable>",
      "<swtable numcols=2></swtable>",
      "<swtable numcols=2><swrow><swcell>a",
      "<swtable numcols=3><swrow><swcell>a</swtable><swtable><swrow><swcell>b</swtable>",
  };
  for (const char* text : refused) {
    Uninstall();
    Install(0x08);
    EXPECT_EQ(Play(text), kTableEventRefused) << text;
    EXPECT_EQ(Abandoned, 1) << text;
    EXPECT_EQ(Tables->Defaults, nullptr) << text;
  }
}

TEST_F(SwModelTest, AllocationFailures) {
  const char text[] = "<swtable numcols=2 cwidth=\"1in 2in\"><swrow><swcell>a<swcell>b</swtable>";
  // The loop fails the n-th allocation for n = 1, 2, and so on. A run that fails must abandon the
  // table and write nothing; a run that succeeds must write all 10 pieces.
  for (std::uint64_t n = 1;; ++n) {
    Uninstall();
    Install(0x08);
    platform::FailAllocations(n);
    const Status status = Play(text);
    // This is read before FailAllocations(0) disarms the counter. When it is false, the run made
    // fewer than n allocation attempts, so no allocation was failed and every one has been tried.
    const bool hit = platform::AttemptsSinceArmed() >= n;
    platform::FailAllocations(0);
    if (status != kOk) {
      EXPECT_EQ(Abandoned, 1) << n;
      EXPECT_TRUE(Pieces().empty()) << n;
    } else {
      EXPECT_EQ(Pieces().size(), 10u) << n;
    }
    if (!hit) break;
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
