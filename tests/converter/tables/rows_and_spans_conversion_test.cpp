// Rows without cells and spans over columns that a cell from above still
// holds, in every model where they can occur, converted whole and compared
// with their exact output. Every row of a table is written with one cell
// per column, joined cells included. A span that reaches a held column ends
// before it (CALS, grid, sw, ctbl); an HTML cell moves past the columns held
// from above, its column count growing to make room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/converter/tables/model_dtds.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/table_expect.h"

namespace sg2prs::testing_tables {
namespace {

const std::string& V = kVJoinedCell;
const std::string& H = kHJoinedCell;

const std::string kSingleBox = ", BOX(Single), HGRID(Single), VGRID(Single)";
const std::string kTwoColumns = "3.25,3.25", kThreeColumns = "2.17,2.17,2.17";

TEST(RowsWithoutCells, AreWrittenWithTheirColumns) {
  ExpectTableCases({
      {"HTML: below rows spanning down, the row is joined cells", kHtmlRowsDtd,
       "<table border=1><tr><td rowspan=2>a<td rowspan=2>b</tr><tr></tr><tr><td>c<td>d</table>",
       Written(Table(HeadOf(2, kTwoColumns, kSingleBox), {{"a", "b"}, {V, V}, {"c", "d"}}))},
      // Filler cells carry no rules, as a missing cell draws none.
      {"HTML: otherwise empty cells", kHtmlRowsDtd,
       "<table border=1><tr><td>a<td>b</tr><tr></tr><tr><td>c<td>d</table>",
       Written(Table(HeadOf(2, kTwoColumns, kSingleBox + ", L0(R1C1..R2C1)"), {{"a", "b"}, {"", ""}, {"c", "d"}}))},
      {"HTML: the first row, before the columns are known", kHtmlRowsDtd,
       "<table border=1><tr></tr><tr><td>a<td>b</table>",
       Written(Table(HeadOf(2, kTwoColumns, kSingleBox + ", L0(R0C1..R1C1)"), {{"", ""}, {"a", "b"}}))},
      {"HTML: partly held from above", kHtmlRowsDtd, "<table><tr><td rowspan=3>a<td>b<tr></tr><tr><td>c</table>",
       Written(Table(HeadOf(2, kTwoColumns, ""), {{"a", "b"}, {V, ""}, {V, "c"}}))},
      {"CALS: empty cells", kCalsDtd,
       "<table><tgroup cols=2><tbody><row><entry>a<entry>b</row><row></row><row><entry>c<entry>d</tbody></tgroup>"
       "</table>",
       Written(Table(HeadOf(2, kTwoColumns), {{"a", "b"}, {"", ""}, {"c", "d"}}))},
      {"CALS: joined cells", kCalsDtd,
       "<table><tgroup cols=2><tbody><row><entry morerows=1>a<entry morerows=1>b</row><row></row>"
       "<row><entry>c<entry>d</tbody></tgroup></table>",
       Written(Table(HeadOf(2, kTwoColumns), {{"a", "b"}, {V, V}, {"c", "d"}}))},
      {"ctbl: a heading row", kCtblDtd,
       "<ctbl numcols=2><cthd><cthr><cth>h<cth>i</cthr><cthr></cthr></cthd><ctby><ctr><cte>a<cte>b</ctby></ctbl>",
       Written(Table(HeadOf(2, kTwoColumns, ", HEADERS(2)"), {{"h", "i"}, {"", ""}, {"a", "b"}}))},
  });
}

// A model whose rows need a cell converts such a table as content.
TEST(RowsWithoutCells, RefuseTheTablesOfModelsWhoseRowsNeedACell) {
  ExpectTableCases({
      {"grid", kGridDtd, "<table numcols=2><row><cell>a<cell>b</row><row></row><row><cell>c</table>", "abc"},
      {"sw", kSwDtd, "<swtable numcols=2><swrow><swcell>a<swcell>b</swrow><swrow></swrow><swrow><swcell>c</swtable>",
       "abc"},
      {"ctbl body", kCtblDtd,
       "<ctbl numcols=2><cthd></cthd><ctby><ctr><cte>a<cte>b</ctr><ctr></ctr><ctr><cte>c</ctby></ctbl>", "abc"},
  });
}

TEST(SpansOverHeldColumns, EndBeforeTheHeldColumn) {
  // The middle column is held by b of the row above: d keeps its first
  // column, b its VJOINED cell, and the rest of the row is an empty cell.
  const std::string heldMiddle =
      Written(Table(HeadOf(3, kThreeColumns), {{"a", "b", "c"}, {"d", V, ""}, {"e", "f", "g"}}));
  const std::string heldLast =
      Written(Table(HeadOf(3, kThreeColumns), {{"a", "b", "c"}, {"d", H, V}, {"e", "f", "g"}}));
  const std::string colspecs = "<colspec colname=c1><colspec colname=c2><colspec colname=c3>";
  ExpectTableCases({
      {"CALS namest and nameend", kCalsDtd,
       "<table><tgroup cols=3>" + colspecs +
           "<tbody><row><entry>a<entry morerows=1>b<entry>c</row>"
           "<row><entry namest=c1 nameend=c3>d</row><row><entry>e<entry>f<entry>g</tbody></tgroup></table>",
       heldMiddle},
      {"CALS, the last column held", kCalsDtd,
       "<table><tgroup cols=3>" + colspecs +
           "<tbody><row><entry>a<entry>b<entry morerows=1>c</row>"
           "<row><entry namest=c1 nameend=c3>d</row><row><entry>e<entry>f<entry>g</tbody></tgroup></table>",
       heldLast},
      {"grid cspan", kGridDtd,
       "<table numcols=3><row><cell>a<cell rspan=2>b<cell>c<row><cell cspan=3>d<row><cell>e<cell>f<cell>g</table>",
       heldMiddle},
      {"sw cspan", kSwDtd,
       "<swtable numcols=3><swrow><swcell>a<swcell rspan=2>b<swcell>c<swrow><swcell cspan=3>d"
       "<swrow><swcell>e<swcell>f<swcell>g</swtable>",
       Written(Table(HeadOf(3, kThreeColumns, kSingleBox), {{"a", "b", "c"}, {"d", V, ""}, {"e", "f", "g"}}))},
      {"ctbl cb and ce", kCtblDtd,
       "<ctbl numcols=3><cthd></cthd><ctby><ctr><cte>a<cte rb=1 re=2>b<cte>c<ctr><cte cb=1 ce=3>d"
       "<ctr><cte>e<cte>f<cte>g</ctby></ctbl>",
       Written(Table(HeadOf(3, kThreeColumns, ""), {{"a", "b", "c"}, {"d", V, ""}, {"e", "f", "g"}}))},
  });
}

TEST(SpansOverHeldColumns, HtmlCellsMovePastThem) {
  // d needs two free columns: column 0 gets an empty cell, column 1 is b's,
  // and d takes columns 2 and 3, which row 0 completes with an empty cell.
  ExpectTableCases({
      {"HTML colspan", kHtmlRowsDtd, "<table><tr><td>a<td rowspan=2>b<td>c<tr><td colspan=2>d</table>",
       Written(Table(HeadOf(4, "1.63,1.63,1.63,1.63", ""), {{"a", "b", "c", ""}, {"", V, "d", H}}))},
  });
}

TEST(SpansOverHeldColumns, CellsSpanningBothWaysJoinEveryColumn) {
  ExpectTableCases({
      {"CALS", kCalsDtd,
       "<table><tgroup cols=3><colspec colname=c1><colspec colname=c2><colspec colname=c3><tbody>"
       "<row><entry namest=c1 nameend=c2 morerows=1>a<entry>b</row><row><entry>c</tbody></tgroup></table>",
       Written(Table(HeadOf(3, kThreeColumns), {{"a", H, "b"}, {V, V, "c"}}))},
      {"HTML", kHtmlRowsDtd, "<table><tr><td colspan=2 rowspan=2>a<td>b<tr><td>c</table>",
       Written(Table(HeadOf(3, kThreeColumns, ""), {{"a", H, "b"}, {V, V, "c"}}))},
  });
}

}  // namespace
}  // namespace sg2prs::testing_tables
