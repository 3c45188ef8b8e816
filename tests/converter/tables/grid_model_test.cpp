// The grid table model played through the engine's state machine, grid and
// writers: the head's widths and rulings, cell edges, rows without row
// element, refusals and allocation failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/io/char_classes.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/table_models.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/keyword_model_expect.h"
#include "tests/converter/tables/keyword_model_player.h"
#include "tests/converter/tables/memory_scratch_file.h"
#include "tests/converter/tables/model_table_checks.h"

namespace sg2prs::testing_tables {
namespace {

// Each test starts from Install(0x20) in SetUp. A test that plays several inputs calls Uninstall
// and Install again before each one, so no grid, counter or pass state carries from one case to
// the next.
class GridModelTest : public KeywordModelTest {
 protected:
  void SetUp() override { Install(0x20); }
};

// A three-column table of two rows. frame=fthick gives BOX(Thick) and header=yes on the first row
// gives HEADERS(1). The unset middle column takes what 1in and 2in leave of the 6.50 that three
// 2.17 default columns add up to, hence 3.50.
const char kGolden[] =
    "<table numcols=3 frame=fthick><colinf cwidth=1in><colinf><colinf cwidth=2in>"
    "<row header=yes><cell>a<cell>b<cell>c</row><row><cell tbord=tdouble>d<cell>e<cell>f</row></table>";

// The exact pieces kGolden must produce: the head line, then rows a,b,c and d,e,f.
// AllocationFailures reuses these pieces as the only success it accepts.
std::vector<std::string> GoldenPieces() {
  return Table(
      "@Z_TBL_BEG = VERSION(7), COLUMNS(3), DIMENSION(IN), COLWIDTHS(1,3.50,2), HGUTTER(.03), "
      "VGUTTER(.05), HEADERS(1), BOX(Thick), HGRID(Single), VGRID(Single), L2(R1C0..R1C1)",
      {{"a", "b", "c"}, {"d", "e", "f"}});
}

TEST_F(GridModelTest, GoldenTable) {
  EXPECT_EQ(Play(kGolden), kOk);
  EXPECT_EQ(Pieces(), GoldenPieces());
  // Once the table closes, the reader's pass is back at kNoTablePass.
  EXPECT_EQ(TableReading.Pass, kNoTablePass);
}

struct WidthCase {
  const char* Table;
  const char* Widths;
};

TEST_F(GridModelTest, ColumnWidths) {
  // Each case is the table's opening tags and the COLWIDTHS it must produce. Even split: 6.50/3
  // gives 2.17 each. " 2in" and "\t2in" count as 2in, leaving 2.50 for the third column. With five
  // colinfs only the first three widths are used, and 1+1+1 stays unscaled because no column is
  // left unset.
  const WidthCase cases[] = {
      {"<table numcols=3><colinf cwidth=1in><colinf><colinf cwidth=2in>", "1,3.50,2"},
      // Given widths past the table's width: 360 for the others.
      {"<table numcols=3><colinf cwidth=4000w><colinf cwidth=4000w><colinf>", "3.33,3.33,0.30"},
      {"<table numcols=3>", "2.17,2.17,2.17"},
      {"<table numcols=3><colinf cwidth=\" 2in\"><colinf cwidth=\"\t2in\">", "2,2,2.50"},
      {"<table numcols=3><colinf cwidth=1in><colinf cwidth=1in><colinf cwidth=1in>"
       "<colinf cwidth=4in><colinf cwidth=4in>",
       "1,1,1"},
      // Too large, empty, signed: not given.
      {"<table numcols=3><colinf cwidth=99in><colinf cwidth=\"\"><colinf cwidth=-1in>", "2.17,2.17,2.17"},
  };
  // The row of one cell closes each table, so a head line is written and ColWidths can read it.
  for (const WidthCase& c : cases) {
    Uninstall();
    Install(0x20);
    EXPECT_EQ(Play(std::string(c.Table) + "<row><cell>x</table>"), kOk) << c.Table;
    EXPECT_EQ(ColWidths(), c.Widths) << c.Table;
  }
}

// The separators of the document's SGML declaration are blanks before a width.
TEST_F(GridModelTest, DeclaredSeparatorsBeforeWidth) {
  // Adding '|' to the separator class lets "|2in" read as 2in. '~' is not a separator, so "~2in"
  // is not a given width, and the second column gets 6.50 - 2 = 4.50.
  Lgc->CharClasses[static_cast<unsigned char>('|')] |= kSeparatorChar;
  EXPECT_EQ(Play("<table numcols=2><colinf cwidth=\"|2in\"><colinf cwidth=\"~2in\"><row><cell>x</table>"), kOk);
  EXPECT_EQ(ColWidths(), "2,4.50");
}

TEST_F(GridModelTest, ManyColinfsKeepTheFirstWidths) {
  std::string text = "<table numcols=3><colinf cwidth=1in>";
  // 299 more colinfs after the first. Only the first three fill the three columns; the rest change
  // nothing and do not fail the table.
  for (int i = 1; i < 300; ++i) text += "<colinf cwidth=3in>";
  EXPECT_EQ(Play(text + "<row><cell>x</table>"), kOk);
  EXPECT_EQ(ColWidths(), "1,3,3");
}

struct RulingCase {
  const char* Table;
  const char* Rows;
  const char* Rules;  // the head after VGUTTER(.05)
};

TEST_F(GridModelTest, TableRulings) {
  // defbord none, bogus and bthick leave the Single grid, and exthick counts as thick. frame
  // fdotted gives BOX(Single), while fnone or bogus give no BOX. header=yes and YES both count, so
  // the last case has HEADERS(2), while no and bogus do not.
  const RulingCase cases[] = {
      {"defbord=none", "", ", HGRID(Single), VGRID(Single)"},
      {"defbord=double", "", ", HGRID(Double), VGRID(Double)"},
      {"defbord=thick", "", ", HGRID(Thick), VGRID(Thick)"},
      {"defbord=exthick", "", ", HGRID(Thick), VGRID(Thick)"},
      {"defbord=bogus", "", ", HGRID(Single), VGRID(Single)"},
      {"defbord=bthick", "", ", HGRID(Single), VGRID(Single)"},
      {"frame=fthick", "", ", BOX(Thick), HGRID(Single), VGRID(Single)"},
      {"frame=fdouble", "", ", BOX(Double), HGRID(Single), VGRID(Single)"},
      {"frame=fsingle", "", ", BOX(Single), HGRID(Single), VGRID(Single)"},
      {"frame=fdotted", "", ", BOX(Single), HGRID(Single), VGRID(Single)"},
      {"frame=bogus", "", ", HGRID(Single), VGRID(Single)"},
      {"frame=fnone", "", ", HGRID(Single), VGRID(Single)"},
      {"", "", ", HGRID(Single), VGRID(Single)"},
      {"", "<row header=yes><cell>h<row header=YES><cell>h<row header=no><cell>x<row header=bogus><cell>x",
       ", HEADERS(2), HGRID(Single), VGRID(Single)"},
  };
  for (const RulingCase& c : cases) {
    Uninstall();
    Install(0x20);
    // A case with no rows of its own gets one row of one cell, so the table still closes and
    // writes a head.
    const std::string rows = *c.Rows ? c.Rows : "<row><cell>x";
    EXPECT_EQ(Play(std::string("<table numcols=1 ") + c.Table + ">" + rows + "</table>"), kOk) << c.Table;
    const std::string head = Head();
    // Only the head's end is compared: at + 12 skips the 12 characters of "VGUTTER(.05)", and the
    // rest must equal Rules exactly.
    const std::size_t at = head.find("VGUTTER(.05)");
    ASSERT_NE(at, std::string::npos) << c.Table;
    EXPECT_EQ(head.substr(at + 12), c.Rules) << c.Table << c.Rows;
  }
}

struct EdgeCase {
  const char* Attributes;
  std::uint8_t Before, After;
};

// Thick default rules (0x2D) show which edge each attribute cleared.
TEST_F(GridModelTest, CellEdges) {
  // Each attribute changes one byte only: bbord and rbord change After, lbord and tbord change
  // Before. Word case does not matter (TDOUBLE). For bbord and lbord, an unknown word or a word of
  // another edge gives the same byte as that edge's none word.
  const EdgeCase cases[] = {
      {"", 0x2D, 0x2D},
      {"bbord=bsingle", 0x2D, 0x29},
      {"bbord=bdashed", 0x2D, 0x29},
      {"bbord=bdouble", 0x2D, 0x2A},
      {"bbord=bthick", 0x2D, 0x2D},
      {"bbord=bnone", 0x2D, 0x28},
      {"bbord=tthick", 0x2D, 0x28},  // a word of another edge
      {"bbord=bogus", 0x2D, 0x28},
      {"lbord=ldotted", 0x0D, 0x2D},
      {"lbord=ldouble", 0x15, 0x2D},
      {"lbord=lexthick", 0x2D, 0x2D},
      {"lbord=lnone", 0x05, 0x2D},
      {"lbord=rsingle", 0x05, 0x2D},
      {"rbord=rsingle", 0x2D, 0x0D},
      {"rbord=rdouble", 0x2D, 0x15},
      {"rbord=none", 0x2D, 0x05},
      {"tbord=tsingle", 0x29, 0x2D},
      {"tbord=TDOUBLE", 0x2A, 0x2D},
      {"tbord=tthick", 0x2D, 0x2D},
      {"tbord=single", 0x28, 0x2D},
      {"tbord=bogus", 0x28, 0x2D},
      {"bbord=bnone lbord=lnone rbord=rnone tbord=tnone", 0x00, 0x00},
  };
  for (const EdgeCase& c : cases) {
    Uninstall();
    Install(0x20);
    // Measure leaves the table open, so the first cell's grid entry can still be read. After one
    // cell, Column is 1.
    EXPECT_EQ(Measure(std::string("<table numcols=2 defbord=thick><row><cell ") + c.Attributes + ">"), kOk);
    ASSERT_EQ(Tables->Column, 1) << c.Attributes;
    EXPECT_EQ(Tables->Grid[0].Before, c.Before) << c.Attributes;
    EXPECT_EQ(Tables->Grid[0].After, c.After) << c.Attributes;
  }
}

struct SpanCase {
  const char* Attributes;
  std::uint8_t Span, RowsLeft;
};

TEST_F(GridModelTest, CellSpans) {
  // Zero, negative and empty spans read as 1. A leading blank is accepted (" 3" gives 3).
  // rspan=300 comes out as 255, the largest value the uint8_t RowsLeft holds.
  const SpanCase cases[] = {
      {"", 1, 1},           {"cspan=2", 2, 1},  {"cspan=0", 1, 1}, {"cspan=-3", 1, 1},    {"rspan=0", 1, 1},
      {"rspan=\"\"", 1, 1}, {"rspan=-3", 1, 1}, {"rspan=3", 1, 3}, {"rspan=300", 1, 255}, {"cspan=\" 3\"", 3, 1},
  };
  for (const SpanCase& c : cases) {
    Uninstall();
    Install(0x20);
    EXPECT_EQ(Measure(std::string("<table numcols=3><row><cell ") + c.Attributes + ">"), kOk) << c.Attributes;
    EXPECT_EQ(Tables->Grid[0].Span, c.Span) << c.Attributes;
    EXPECT_EQ(Tables->Grid[0].RowsLeft, c.RowsLeft) << c.Attributes;
  }
}

TEST_F(GridModelTest, RowsWithoutRowElement) {
  // A fourth cell in three columns begins a row of its own, filled up.
  EXPECT_EQ(Play("<table numcols=3><row><cell>a<cell>b<cell>c<cell>d</row></table>"), kOk);
  // The fourth cell opens a second row, and that row is filled with two empty cells so both rows
  // have three.
  EXPECT_EQ(Pieces(), Table(Head(), {{"a", "b", "c"}, {"d", "", ""}}));
  ExpectBalanced(Pieces());

  // A short row gets two filler cells; so does a second table.
  Uninstall();
  Install(0x20);
  // Two tables in one play: the first has one short row; the second has two rows of one cell each.
  // Each gets its own head, and every row is padded to three cells.
  EXPECT_EQ(Play("<table numcols=3><row><cell>a</table><table numcols=3><row><cell>b</row><row><cell>c</table>"), kOk);
  const std::vector<std::string> one = Table(HeadOf(3, "2.17,2.17,2.17"), {{"a", "", ""}});
  std::vector<std::string> expected = one;
  const std::vector<std::string> two = Table(HeadOf(3, "2.17,2.17,2.17"), {{"b", "", ""}, {"c", "", ""}});
  expected.insert(expected.end(), two.begin(), two.end());
  EXPECT_EQ(Pieces(), expected);
}

TEST_F(GridModelTest, RefusedTablesAreAbandoned) {
  // Every case is refused: numcols is missing, zero, over 64 or not a number; a cspan runs past
  // the columns (one cell plus cspan=3 needs four); the table has no row or no cell; the input
  // ends inside the table; or a colinf comes after a row.
  const char* refused[] = {
      "<table><row><cell>a</table>",
      "<table numcols=0><row><cell>a</table>",
      "<table numcols=65><row><cell>a</table>",
      "<table numcols=300><row><cell>a</table>",
      "<table numcols=abc><row><cell>a</table>",
      "<table numcols=3><row><cell cspan=4>a</table>",
      "<table numcols=3><row><cell>a<cell cspan=3>b</table>",
      "<table numcols=3><row><cell cspan=200>a</table>",
      "<table numcols=3></table>",                              // no row
      "<table numcols=3><row></row></table>",                   // a row without cell
      "<table numcols=3><row><cell>a",                          // the input ends inside
      "<table numcols=3><colinf><row><cell>a<colinf></table>",  // colinf after a row
  };
  for (const char* text : refused) {
    Uninstall();
    Install(0x20);
    // A refusal abandons the table whole: the counter is 1, no piece is written, and Defaults is
    // released back to nullptr.
    EXPECT_EQ(Play(text), kTableEventRefused) << text;
    EXPECT_EQ(Abandoned, 1) << text;
    EXPECT_TRUE(Pieces().empty()) << text;
    EXPECT_EQ(Tables->Defaults, nullptr) << text;
  }
}

// A cell after a full row whose record cannot be written: the failure is the
// cell's result, and no default cell past the last column is read.
TEST_F(GridModelTest, FailedRowWriteOnAFullRow) {
  MemoryScratchFile scratch;
  ScratchFileScope scope(scratch);
  // The first write to the in-memory scratch file fails, so the row record that the second cell
  // forces out of the one-column table cannot be written.
  scratch.FailWrite = 1;
  EXPECT_EQ(Measure("<table numcols=1><row><cell>a<cell>b"), kScratchFileFailed);
  // Column stays 1: the failed cell does not advance the grid.
  EXPECT_EQ(Tables->Column, 1);
  // Uninstall runs while the scratch file and its scope are still alive.
  Uninstall();
}

TEST_F(GridModelTest, ColumnsDoNotCarryOver) {
  // The second table has no numcols and does not inherit 3 from the table before it, so it is
  // refused. The first table's pieces stay as they were written.
  EXPECT_EQ(Play("<table numcols=3><row><cell>a</table><table><row><cell>b</table>"), kTableEventRefused);
  EXPECT_EQ(Abandoned, 1);
  EXPECT_EQ(Pieces(), Table(HeadOf(3, "2.17,2.17,2.17"), {{"a", "", ""}}));
}

TEST_F(GridModelTest, AllocationFailures) {
  // Allocation n fails on each pass, starting at 1. The loop ends after the first pass that made
  // fewer than n attempts, because by then every allocation the golden play makes has failed once.
  for (std::uint64_t n = 1;; ++n) {
    Uninstall();
    Install(0x20);
    platform::FailAllocations(n);
    const Status status = Play(kGolden);
    const bool hit = platform::AttemptsSinceArmed() >= n;
    // Failing is switched off before the checks, so the assertions' own allocations are not
    // refused.
    platform::FailAllocations(0);
    // Either the whole table, or nothing of it: read again as content.
    if (status == kOk) {
      EXPECT_EQ(Pieces(), GoldenPieces()) << n;
    } else {
      EXPECT_EQ(Abandoned, 1) << n;
      EXPECT_TRUE(Pieces().empty()) << n;
    }
    if (!hit) break;
  }
}

// Every keyword means what its spelling says, on each of the four edges.
TEST_F(GridModelTest, KeywordTable) {
  // Forty-four keywords, sorted. Every word except yes and no must have a known spelling.
  ASSERT_EQ(GridTableModel.Keywords.size(), 44u);
  ExpectModelTablesSorted(GridTableModel);
  for (const TableKeyword& keyword : GridTableModel.Keywords) {
    const std::string word = keyword.Word;
    const Spelling spelling = GridSpelling(word);
    EXPECT_TRUE(spelling.Known || word == "yes" || word == "no") << word;
    Uninstall();
    Install(0x20);
    // A four-column table where each cell sets one edge with the same word: cell 0 bbord, cell 1
    // lbord, cell 2 rbord, cell 3 tbord. With thick defaults, each edge's byte is checked against
    // EdgeAfterWord for that edge letter.
    ASSERT_EQ(Measure("<table numcols=4 defbord=thick><row><cell bbord=" + word + "><cell lbord=" + word +
                      "><cell rbord=" + word + "><cell tbord=" + word + ">"),
              kOk);
    EXPECT_EQ(Tables->Grid[0].After, EdgeAfterWord(0x2D, 0, 'b', spelling)) << word;
    EXPECT_EQ(Tables->Grid[1].Before, EdgeAfterWord(0x2D, 3, 'l', spelling)) << word;
    EXPECT_EQ(Tables->Grid[2].After, EdgeAfterWord(0x2D, 3, 'r', spelling)) << word;
    EXPECT_EQ(Tables->Grid[3].Before, EdgeAfterWord(0x2D, 0, 't', spelling)) << word;
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
