// The CALS model against onsgmls: the fixture documents are valid for the
// fixture DTD (and a DocBook 4.1 article for Debian's DocBook DTD), and the
// tables the model builds from what onsgmls reads in them equal the grid
// calculator's. Skipped where opensp (and docbook) are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cals_corpus.h"
#include "cals_document.h"
#include "cals_harness.h"
#include "cals_sgml.h"
#include "tests/converter/tables/table_markup.h"
#include "tests/support/outside_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_seed.h"

namespace cals_test {
namespace {

using sg2prs::testing_tables::Markup;
using sg2prs::testing_tables::ReadMarkup;
using sg2prs::testing_tables::RowPatterns;

using testing_support::Quoted;
using testing_support::RunCommand;
using testing_support::RunOutside;

const std::string kFixtures = CALS_FIXTURES;

class CalsOnsgmls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v onsgmls").Exit != 0) GTEST_SKIP() << "onsgmls (package opensp) is not installed";
  }
  // onsgmls on a document of the fixture DTD: its exit and its ESIS.
  testing_support::CommandResult Parse(const std::string& body, bool esis) {
    const std::string dtd = kFixtures + "/cals.dtd";
    const std::string file = dir_.Write("doc.sgm", CalsDocument(dtd, body));
    return RunOutside(
        {"onsgmls " + std::string(esis ? "" : "-s ") + Quoted(file) + (esis ? " 2>/dev/null" : ""), {file, dtd}, {}});
  }

  testing_support::ScratchDirectory dir_;
};

// The tables of the events as the model writes them and as the calculator
// reads them from the same events.
void ExpectModelEqualsCalculator(const Events& events, const std::string& what) {
  const std::vector<CalsTgroup> tgroups = TgroupsFromEvents(events);
  CalsHarness harness;
  const RunResult result = harness.Run(events);
  const Markup read = ReadMarkup(result.output);
  ASSERT_EQ(read.error, "") << what;
  EXPECT_EQ(result.abandoned, 0) << what;
  ASSERT_EQ(read.tables.size(), tgroups.size()) << what;
  for (std::size_t i = 0; i < tgroups.size(); ++i) {
    const ExpectedTable expected = CalculateCalsGrid(tgroups[i]);
    EXPECT_EQ(read.tables[i].columns, expected.columns) << what << " table " << i;
    EXPECT_EQ(read.tables[i].headers, expected.headers) << what << " table " << i;
    EXPECT_EQ(RowPatterns(read.tables[i]), expected.rows) << what << " table " << i;
  }
}

TEST_F(CalsOnsgmls, ValidFixturesPassAndMalformedOnesFail) {
  const std::string body = "<tbody><row><entry>a</entry></row></tbody>";
  const std::vector<std::string> valid = {
      "<table frame=all><title>T</title><tgroup cols=2><tbody><row><entry>a<entry>b<row><entry>c<entry>d"
      "</table>",
      "<informaltable frame=sides colsep=0><tgroup cols=1>" + body + "</tgroup></informaltable>",
      "<tgroup cols=3><colspec colname=c1 colwidth=\"2*+72pt\"><colspec colname=c2><colspec colname=c3>"
      "<spanspec spanname=s12 namest=c1 nameend=c2><thead><colspec colname=h1><row><entry namest=h1>h</entry>"
      "</row></thead><tbody><row><entry spanname=s12 morerows=1>a</entry><entry>b</entry></row>"
      "<row><entry colname=c3>c</entry></row></tbody></tgroup>",
      "<list><item><para>before<table frame=none><title>T<tgroup cols=1>" + body + "</table><para>after</list>",
  };
  for (const std::string& b : valid) EXPECT_EQ(Parse(b, false).Exit, 0) << b << Parse(b, false).Printed;
  // What the model refuses, the DTD refuses where it can.
  for (const RefusedTable& refused : RefusedCalsTables())
    EXPECT_EQ(Parse(refused.markup, false).Exit == 0, refused.validSgml) << refused.markup;
  EXPECT_NE(Parse("<table><tbody><row><entry>a</entry></row></tbody></table>", false).Exit, 0);
}

TEST_F(CalsOnsgmls, RandomTablesReadByOnsgmlsMatchTheCalculator) {
  const testing_support::TestSeed seed(0);
  std::mt19937 random(seed);
  for (int i = 0; i < 20; ++i) {
    CalsTgroup tgroup = RandomCalsTgroup(random);
    tgroup.tfootAfter.reset();  // the DTD has no tfoot after tbody
    const std::string body = CalsTableSgml(tgroup, &random);
    ASSERT_EQ(Parse(body, false).Exit, 0) << "seed " << seed << " case " << i << "\n" << body;
    ExpectModelEqualsCalculator(EventsFromEsis(Parse(body, true).Printed),
                                "seed " + std::to_string(seed) + " case " + std::to_string(i) + "\n" + body);
    if (HasFailure()) break;
  }
}

TEST_F(CalsOnsgmls, DocBookArticle) {
  const std::string article = kFixtures + "/docbook-article.sgm";
  const auto valid = RunOutside({"onsgmls -s " + Quoted(article), {article}, {}});
  if (valid.Printed.find("cannot generate system identifier") != std::string::npos)
    GTEST_SKIP() << "DocBook 4.1 (package docbook) is not in the system catalog";
  ASSERT_EQ(valid.Exit, 0) << valid.Printed;
  const Events events =
      EventsFromEsis(RunOutside({"onsgmls " + Quoted(article) + " 2>/dev/null", {article}, {}}).Printed);
  ExpectModelEqualsCalculator(events, article);
  // The formal table: thead of two rows and tfoot before tbody are heading rows.
  const std::vector<CalsTgroup> tgroups = TgroupsFromEvents(events);
  ASSERT_EQ(tgroups.size(), 2u);
  const ExpectedTable formal = CalculateCalsGrid(tgroups[0]);
  EXPECT_EQ(formal.headers, 3);
  ASSERT_EQ(formal.rows.size(), 6u);
  EXPECT_EQ(formal.rows[1].substr(0, 2), "V ");
  EXPECT_EQ(formal.rows[2].substr(formal.rows[2].size() - 6), " H H H");
}

}  // namespace
}  // namespace cals_test
