// Grid and sw tables converted whole through SGMLToPressling: the element
// engine infers the omitted ends, the engine's two passes read each table
// twice, and the cells' texts go out through the rules (none for the table
// elements, so as plain text). The expected texts are worked out by hand from the markup's
// rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/tables/keyword_model_expect.h"
#include "tests/converter/tables/model_dtds.h"
#include "tests/converter/tables/table_conversion.h"

namespace sg2prs::testing_tables {
namespace {

// Each table in these cases is 6.5in wide: the given widths sum to it (1 + 3.50 + 2 in the grid
// golden, 1 + 5.50 below), so three equal columns get 6.5 / 3 ≈ 2.17 each.
const std::string kThreeColumns = HeadOf(3, "2.17,2.17,2.17");
// Sw heads without border attributes add BOX, HGRID and VGRID at Single; the bad-words case shows
// these are the sw defaults too.
const std::string kThreeSwColumns = HeadOf(3, "2.17,2.17,2.17", ", BOX(Single), HGRID(Single), VGRID(Single)");

// In the grid golden, the colinf without cwidth takes what the other two leave: 6.5 - 1 - 2 =
// 3.50. header=yes gives HEADERS(1), and the tbord on cell d adds an L2 entry on row 1.
TEST(KeywordTablesConversion, Goldens) {
  // Each case gives a name, the document type, the markup and the expected output; the table is
  // the whole body of the converted document.
  ExpectTableCases({
      {"grid golden", kGridDtd,
       "<table numcols=3 frame=fthick><colinf cwidth=1in><colinf><colinf cwidth=2in><row header=yes><cell>a"
       "<cell>b<cell>c</row><row><cell tbord=tdouble>d<cell>e<cell>f</row></table>",
       Written(Table("@Z_TBL_BEG = VERSION(7), COLUMNS(3), DIMENSION(IN), COLWIDTHS(1,3.50,2), HGUTTER(.03), "
                     "VGUTTER(.05), HEADERS(1), BOX(Thick), HGRID(Single), VGRID(Single), L2(R1C0..R1C1)",
                     {{"a", "b", "c"}, {"d", "e", "f"}}))},
      {"sw golden", kSwDtd,
       "<swtable numcols=3 cwidth=\"1.5in 2in 3in\"><swrow tbord=tt bbord=tb><swcell>a<swcell>b<swcell>c"
       "<swrow lbord=nl><swcell>d<swcell>e<swcell>f</swtable>",
       Written(Table("@Z_TBL_BEG = VERSION(7), COLUMNS(3), DIMENSION(IN), COLWIDTHS(1.50,2,3), HGUTTER(.03), "
                     "VGUTTER(.05), BOX(Thick), HGRID(Thick), VGRID(Single), L0(R1C1..R2C1), L0(R1C2..R2C2)",
                     {{"a", "b", "c"}, {"d", "e", "f"}}))},
  });
}

// A cell past the last column starts a new row, and the missing cells of the last row are written
// empty. The second table after a paragraph shows that nothing of the first table carries over.
TEST(KeywordTablesConversion, RowsAndCellsWithoutElements) {
  ExpectTableCases({
      {"grid: four cells in three columns", kGridDtd, "<table numcols=3><row><cell>a<cell>b<cell>c<cell>d</table>",
       Written(Table(kThreeColumns, {{"a", "b", "c"}, {"d", "", ""}}))},
      {"grid: one cell in three columns, twice", kGridDtd,
       "<table numcols=3><row><cell>a</table><p>z<table numcols=3><row><cell>b</table>",
       Written(Table(kThreeColumns, {{"a", "", ""}})) + "\r\n\r\n@P = z" +
           Written(Table(kThreeColumns, {{"b", "", ""}}))},
      {"sw: four cells in three columns", kSwDtd,
       "<swtable numcols=3><swrow><swcell>a<swcell>b<swcell>c<swcell>d</swtable>",
       Written(Table(kThreeSwColumns, {{"a", "b", "c"}, {"d", "", ""}}))},
      {"sw: one cell in three columns, twice", kSwDtd,
       "<swtable numcols=3><swrow><swcell>a</swtable><p>z<swtable numcols=3><swrow><swcell>b</swtable>",
       Written(Table(kThreeSwColumns, {{"a", "", ""}})) + "\r\n\r\n@P = z" +
           Written(Table(kThreeSwColumns, {{"b", "", ""}}))},
  });
}

// Words that are no keywords and numbers out of range take their defaults.
TEST(KeywordTablesConversion, BadWordsAndNumbersKeepDefaults) {
  // numcols=2 with three colinfs: 99in and -1in are out of range and the 1in of the third colinf
  // lies past the two columns, so both widths stay 6.5 / 2 = 3.25. rspan 0 or -3, and border words
  // that are not keywords, change nothing.
  ExpectTableCases({
      {"grid", kGridDtd,
       "<table numcols=2 defbord=bogus frame=bogus><colinf cwidth=99in><colinf cwidth=-1in><colinf cwidth=1in>"
       "<row header=maybe><cell rspan=0 bbord=x>a<cell rspan=\"-3\" tbord=rthick>b</table>",
       Written(Table(HeadOf(2, "3.25,3.25"), {{"a", "b"}}))},
      {"sw", kSwDtd,
       "<swtable numcols=2 cwidth=abc headers=x><swrow tbord=zz lbord=zz><swcell rspan=0 cspan=\"\">a"
       "<swcell>b</swtable>",
       Written(Table(HeadOf(2, "3.25,3.25", ", BOX(Single), HGRID(Single), VGRID(Single)"), {{"a", "b"}}))},
  });
}

// Refused tables are read again as content: each cell's text once.
TEST(KeywordTablesConversion, RefusedTablesAreContent) {
  // Missing, zero, too large or non-numeric numcols, and spans past the last column, all refuse
  // the table. Because the table elements have no rules, only the cells' texts remain, once each.
  ExpectTableCases({
      {"no numcols", kGridDtd, "<table><row><cell>a<cell>b</table>", "ab"},
      {"numcols 0", kGridDtd, "<table numcols=0><row><cell>a<cell>b</table>", "ab"},
      {"numcols 65", kGridDtd, "<table numcols=65><row><cell>a<cell>b</table>", "ab"},
      {"numcols 300", kGridDtd, "<table numcols=300><row><cell>a<cell>b</table>", "ab"},
      {"numcols abc", kGridDtd, "<table numcols=abc><row><cell>a<cell>b</table>", "ab"},
      {"cspan past the columns", kGridDtd, "<table numcols=2><row><cell>a<cell cspan=2>b</table>", "ab"},
      {"cspan 100", kGridDtd, "<table numcols=2><row><cell cspan=100>a<cell>b</table>", "ab"},
      {"sw without numcols", kSwDtd, "<swtable><swrow><swcell>a<swcell>b</swtable>", "ab"},
      {"sw cspan past the columns", kSwDtd, "<swtable numcols=1><swrow><swcell cspan=2>a</swtable>", "a"},
  });
}

TEST(KeywordTablesConversion, InputEndingInsideATable) {
  // Without </table> the writing pass never starts, so the table is read as content after the
  // paragraph, and the conversion still ends with status 0.
  const TableConversion result = ConvertTables("<doc><p>x<table numcols=2><row><cell>a<cell>b", kGridDtd);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(Visible(result.Bytes), Visible("@P = xab"));
}

// Fails the n-th allocation for n = 1, 2, … and, in every run, requires that no heap or block
// outlive the conversion. Cell c wraps into a second row, and the colinf's 1in leaves 5.50 for the
// other column.
TEST(KeywordTablesConversion, AllocationFailures) {
  const std::string document = "<doc><table numcols=2><colinf cwidth=1in><row><cell>a<cell>b<cell>c</table></doc>";
  const std::string table = Written(Table(HeadOf(2, "1,5.50"), {{"a", "b"}, {"c", ""}}));
  for (std::uint64_t n = 1;; ++n) {
    const platform::HeapStats before = platform::GetHeapStats();
    platform::FailAllocations(n);
    const TableConversion result = ConvertTables(document, kGridDtd);
    // True only when the conversion reached its n-th allocation, that is, when the armed failure
    // actually fired.
    const bool hit = platform::AttemptsSinceArmed() >= n;
    // Disarmed before the stats are read and before the next ConvertTables, so the checks
    // themselves cannot hit the failure.
    platform::FailAllocations(0);
    const platform::HeapStats after = platform::GetHeapStats();
    EXPECT_EQ(after.LiveHeaps, before.LiveHeaps) << n;
    EXPECT_EQ(after.LiveBlocks, before.LiveBlocks) << n;
    // Converted, read as content, or stopped for want of memory.
    if (result.Status == 0) {
      // A run that still succeeds after a failed allocation either wrote the whole table or fell
      // back to reading it as content.
      EXPECT_TRUE(result.Bytes == table || result.Bytes == "abc") << n << Visible(result.Bytes);
    }
    // Once n passes the number of allocations a full conversion makes, no failure fired, so the
    // output must be the complete table and the loop ends.
    if (!hit) {
      EXPECT_EQ(result.Status, 0);
      EXPECT_EQ(Visible(result.Bytes), Visible(table));
      break;
    }
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
