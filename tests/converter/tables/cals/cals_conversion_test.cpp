// CALS documents through the whole conversion: the fixture DTD's LGC file
// with the CALS model chosen, its mapping, and SGMLToPressling.
#include "cals_conversion.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "cals_document.h"
#include "cals_sgml.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/table_markup.h"
#include "tests/support/test_seed.h"

namespace cals_test {
namespace {

using sg2prs::testing_tables::Markup;
using sg2prs::testing_tables::ReadMarkup;
using sg2prs::testing_tables::RowPatterns;

using sg2prs::testing_tables::Visible;

// Separator written before each paragraph and table marker; every expected string below joins its
// pieces with it.
const std::string kPiece = "\r\n\r\n";
// Expected output of one table cell: the cell's begin marker, a Table Text paragraph holding the
// text, then the end marker, each after kPiece.
std::string Cell(const std::string& text) {
  return kPiece + "@Z_TBL_CELL_BEG =" + kPiece + "@Table Text = " + text + kPiece + "@Z_TBL_CELL_END =";
}
// Wraps already built cells in the row markers, e.g. Row(Cell("a") + Cell("b")) gives row begin,
// two cells, row end.
std::string Row(const std::string& cells) { return kPiece + "@Z_TBL_ROW_BEG =" + cells + kPiece + "@Z_TBL_ROW_END ="; }

// One two-by-two table written three ways must give one output: frame="all" comes out as
// BOX(Double), and the two columns share the width as 3.25 each.
TEST(CalsConversion, GoldenTableWithAndWithoutOmittedTagsAndIndentation) {
  const std::string expected =
      "@Title = T" + kPiece +
      "@Z_TBL_BEG = VERSION(7), COLUMNS(2), DIMENSION(IN), COLWIDTHS(3.25,3.25), HGUTTER(.03), VGUTTER(.05), "
      "BOX(Double), HGRID(Single), VGRID(Single)" +
      Row(Cell("a") + Cell("b")) + Row(Cell("c") + Cell("d")) + kPiece + "@Z_TBL_END =";
  const std::vector<std::string> documents = {
      "<doc><table frame=\"all\"><title>T</title><tgroup cols=\"2\"><tbody><row><entry>a</entry><entry>b</entry>"
      "</row><row><entry>c</entry><entry>d</entry></row></tbody></tgroup></table></doc>",
      "<doc><table frame=\"all\"><title>T<tgroup cols=\"2\"><tbody><row><entry>a<entry>b<row><entry>c<entry>d"
      "</table></doc>",
      // White space between elements outside the table is written as the
      // rules write it; inside, between the cells, it is not.
      "<doc><table frame=\"all\"><title>T</title><tgroup cols=\"2\">\n      <tbody>\n"
      "        <row>\n          <entry>a</entry>\n          <entry>b</entry>\n        </row>\n"
      "        <row>\n          <entry>c</entry>\n          <entry>d</entry>\n        </row>\n"
      "      </tbody>\n    </tgroup></table></doc>",
  };
  for (const std::string& document : documents) {
    // Each document is its own conversion, with its own scratch files.
    const CalsConversion result = ConvertCals(document);
    EXPECT_EQ(result.status, 0) << document;
    // Both sides go through Visible, so they are compared in one form.
    EXPECT_EQ(Visible(result.output), Visible(expected)) << document;
  }
}

// A table inside a list item, between two paragraphs with omitted end tags. The paragraphs come
// out as Bullet around the table, frame="none" writes no BOX setting, and the single column takes
// the whole 6.50.
TEST(CalsConversion, TableInAListBetweenParagraphs) {
  const CalsConversion result = ConvertCals(
      "<doc><list><item><para>before<table frame=\"none\"><title>T<tgroup cols=\"1\"><tbody><row><entry>x"
      "</table><para>after</list></doc>");
  EXPECT_EQ(result.status, 0);
  const std::string expected = "@Bullet = before" + kPiece + "@Title = T" + kPiece +
                               "@Z_TBL_BEG = VERSION(7), COLUMNS(1), DIMENSION(IN), COLWIDTHS(6.50), HGUTTER(.03), "
                               "VGUTTER(.05), HGRID(Single), VGRID(Single)" +
                               Row(Cell("x")) + kPiece + "@Z_TBL_END =" + kPiece + "@Bullet = after";
  EXPECT_EQ(Visible(result.output), Visible(expected));
}

// The second tgroup start closes the first tgroup, whose end tags are omitted, so two tables are
// read: one holds "a", the other a row "b c".
TEST(CalsConversion, TwoTgroupsWithoutTheirEndTags) {
  const CalsConversion result = ConvertCals(
      "<doc><informaltable frame=all><tgroup cols=1><tbody><row><entry>a<tgroup cols=2><tbody><row><entry>b"
      "<entry>c</informaltable></doc>");
  EXPECT_EQ(result.status, 0);
  const Markup read = ReadMarkup(result.output);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.tables.size(), 2u);
  EXPECT_EQ(RowPatterns(read.tables[0], true), (std::vector<std::string>{"a"}));
  EXPECT_EQ(RowPatterns(read.tables[1], true), (std::vector<std::string>{"b c"}));
  EXPECT_EQ(read.tables[1].box, "Double");  // the informaltable's frame
}

// Every word of the document once in the output, as a cell or as content.
void ExpectEveryWordOnce(const std::string& document, const std::string& output) {
  std::map<std::string, int> words;
  // A word starts with "w" right after a '>' and runs to the next '<', space or line end, e.g.
  // "<entry>w12<entry>" gives w12; each word is recorded once, whatever its count.
  for (std::size_t at = 0; (at = document.find(">w", at)) != std::string::npos; ++at) {
    const std::size_t end = document.find_first_of("<\n ", at + 1);
    words[document.substr(at + 1, end - at - 1)] = 0;
  }
  // A match counts only when no digit follows it, so w1 is not counted inside w12; the search
  // steps past each match.
  for (auto& [word, count] : words)
    for (std::size_t at = 0; (at = output.find(word, at)) != std::string::npos; at += word.size())
      if (at + word.size() == output.size() || !std::isdigit(static_cast<unsigned char>(output[at + word.size()])))
        ++count;
  for (const auto& [word, count] : words) EXPECT_EQ(count, 1) << word << " in " << Visible(output);
}

// Each body holds a tgroup the CALS model refuses, set after a paragraph and before a valid
// one-column table. The conversion must still succeed and write readable markup, the valid table
// must come last, and every word must appear once.
TEST(CalsConversion, MalformedTablesAreConvertedAsContent) {
  const std::string named = "<colspec colname=c1><colspec colname=c2>";
  const std::vector<std::string> bodies = {
      "<tgroup><tbody><row><entry>w1</tbody></tgroup>",
      "<tgroup cols=65><tbody><row><entry>w1</tbody></tgroup>",
      "<tgroup cols=x><tbody><row><entry>w1</tbody></tgroup>",
      "<tgroup cols=2><thead><row><entry>w1</thead></tgroup>",
      "<tgroup cols=2><tbody></tbody></tgroup>",
      "<tgroup cols=2><tbody><row><entry>w1<entrytbl cols=1><tbody><row><entry>w2</entrytbl></tbody></tgroup>",
      "<tgroup cols=2><colspec colnum=2><colspec colnum=1><tbody><row><entry>w1</tbody></tgroup>",
      "<tgroup cols=2><colspec colname=c1><colspec colname=C1><tbody><row><entry>w1</tbody></tgroup>",
      "<tgroup cols=2>" + named + "<tbody><row><entry colname=zz>w1<entry>w2</tbody></tgroup>",
      "<tgroup cols=2>" + named + "<tbody><row><entry namest=c2 nameend=c1>w1</tbody></tgroup>",
      "<table><title>w3</title><tbody><row><entry>w1</tbody></table>",
      // A table without tgroup after a table of three columns.
      "<table><title>w3<tgroup cols=3><tbody><row><entry>w4<entry>w5<entry>w6</table>"
      "<table><title>w7</title><tbody><row><entry>w1</tbody></table>",
  };
  const std::string good = "<tgroup cols=1><tbody><row><entry>w9</tbody></tgroup>";
  for (const std::string& body : bodies) {
    const std::string document = "<doc><para>w0" + body + good + "</doc>";
    const CalsConversion result = ConvertCals(document);
    EXPECT_EQ(result.status, 0) << body;
    const Markup read = ReadMarkup(result.output);
    EXPECT_EQ(read.error, "") << body << "\n" << Visible(result.output);
    ASSERT_FALSE(read.tables.empty()) << body;
    // Whatever became of the refused body, the valid table after it is read last, with its single
    // cell.
    EXPECT_EQ(RowPatterns(read.tables.back(), true), (std::vector<std::string>{"w9"})) << body;
    ExpectEveryWordOnce(document, result.output);
  }
}

// Conversions in one process: the frame of a table and a table that the
// input ended inside belong to their own conversion.
TEST(CalsConversion, EveryDocumentGivesTheSameBytesAloneAsAfterAnother) {
  // The last document ends inside the informaltable, with no end tags at all.
  const std::vector<std::string> documents = {
      "<doc><table frame=all><title>T<tgroup cols=2><tbody><row><entry>a<entry>b</table></doc>",
      "<doc><table frame=sides colsep=0><title>T<tgroup cols=2><tbody><row><entry>a<entry>b</table></doc>",
      "<doc><tgroup cols=2><tbody><row><entry>a<entry>b</tgroup></doc>",
      "<doc><informaltable frame=topbot rowsep=0><tgroup cols=2><tbody><row><entry>a",
  };
  std::vector<std::string> alone;
  // Reference output for each document, in list order.
  for (const std::string& document : documents) alone.push_back(ConvertCals(document).output);
  // Every ordered pair, a document after itself included, must give its reference bytes.
  for (const std::string& before : documents)
    for (std::size_t i = 0; i < documents.size(); ++i) {
      ConvertCals(before);
      EXPECT_EQ(Visible(ConvertCals(documents[i]).output), Visible(alone[i])) << before << " then " << documents[i];
    }
}

TEST(CalsConversion, RandomTablesMatchTheGridCalculator) {
  // The seed is printed with every failure, so a failing case can be run again.
  const testing_support::TestSeed seed(0);
  std::mt19937 random(seed);
  for (int i = 0; i < 500; ++i) {
    CalsTgroup tgroup = RandomCalsTgroup(random);
    tgroup.tfootAfter.reset();  // the fixture DTD has no tfoot after tbody
    const std::string document = "<doc>" + CalsTableSgml(tgroup, &random) + "</doc>";
    // The calculator's reading of the same tgroup, to compare with the converter's tables.
    const ExpectedTable expected = CalculateCalsGrid(tgroup);
    const CalsConversion result = ConvertCals(document);
    const Markup read = ReadMarkup(result.output);
    const std::string what = "seed " + std::to_string(seed) + " case " + std::to_string(i) + "\n" + document;
    ASSERT_EQ(result.status, 0) << what;
    ASSERT_EQ(read.error, "") << what;
    ASSERT_EQ(read.tables.size(), 1u) << what;
    EXPECT_EQ(read.tables[0].columns, expected.columns) << what;
    EXPECT_EQ(read.tables[0].headers, expected.headers) << what;
    EXPECT_EQ(RowPatterns(read.tables[0], true), expected.rows) << what << "\n" << Visible(result.output);
    // Stops at the first failing case, so one bad case does not repeat its report hundreds of
    // times.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace cals_test
