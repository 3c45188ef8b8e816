// The DocBook check: a DocBook 4.1 article converted with an LGC file
// imported from Debian's DocBook DTD with the CALS model chosen. Its tables
// equal the grid calculator's reading of onsgmls's ESIS of the article.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cals_document.h"
#include "cals_harness.h"
#include "cals_sgml.h"
#include "converter/driver/export.h"
#include "mapping_builder.h"
#include "platform/message_sink.h"
#include "tests/converter/tables/table_markup.h"
#include "tests/reference/reference_inputs.h"
#include "tests/support/outside_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace cals_test {
namespace {

using sg2prs::testing_tables::Markup;
using sg2prs::testing_tables::ReadMarkup;
using sg2prs::testing_tables::RowPatterns;

void TrimTexts(CalsSection& section) {
  for (CalsRow& row : section.rows)
    for (CalsEntry& entry : row.entries) entry.text.erase(entry.text.find_last_not_of(' ') + 1);
}

TEST(CalsDocBook, ArticleTablesEqualTheCalculator) {
  const reference::ReferenceDtd* docbook = nullptr;
  for (const reference::ReferenceDtd& dtd : reference::ReferenceDtds())
    if (dtd.PublicId == "-//OASIS//DTD DocBook V4.1//EN") docbook = &dtd;
  ASSERT_NE(docbook, nullptr);
  std::string missing;
  if (!reference::Installed(*docbook, missing)) GTEST_SKIP() << missing;
  reference::ImportedDtd imported = reference::Import(*docbook);
  ASSERT_TRUE(imported.Ok) << imported.Message;
  // The structure comparison's LGC file has no table model; this one has CALS.
  imported.Description = "models cals\n" + imported.Description;

  testing_support::ScratchDirectory dir;
  const std::string article = std::string(CALS_FIXTURES) + "/docbook-article.sgm";
  const std::string lgc = reference::WriteLgc(imported, "article", dir);
  const mapping_builder::Bytes mapping =
      mapping_builder::Build("element PARA\nrule PARA\n  start paragraph \"Body\"\n").Data;
  const std::string mappingPath = dir.Write("article.map", std::string(mapping.begin(), mapping.end()));
  const std::string output = dir / "article.txt";
  platform::MessageCapture messages;
  ASSERT_EQ(SGMLToPressling(article.c_str(), lgc.c_str(), mappingPath.c_str(), output.c_str()), 0);
  const Markup read = ReadMarkup(testing_support::ReadWhole(output));
  ASSERT_EQ(read.error, "");

  const auto esis =
      testing_support::RunOutside({"onsgmls " + testing_support::Quoted(article) + " 2>/dev/null", {article}, {}});
  std::vector<CalsTgroup> tgroups = TgroupsFromEvents(EventsFromEsis(esis.Printed));
  // onsgmls and the converter both keep the line end and indentation after
  // an entry whose end tag is omitted; compare the texts without them.
  for (CalsTgroup& tgroup : tgroups)
    for (std::optional<CalsSection>* section : {&tgroup.thead, &tgroup.tfoot, &tgroup.tfootAfter})
      if (*section) TrimTexts(**section);
  for (CalsTgroup& tgroup : tgroups) TrimTexts(tgroup.tbody);
  ASSERT_EQ(tgroups.size(), 2u);
  ASSERT_EQ(read.tables.size(), 2u);
  for (std::size_t i = 0; i < tgroups.size(); ++i) {
    const ExpectedTable expected = CalculateCalsGrid(tgroups[i]);
    EXPECT_EQ(read.tables[i].columns, expected.columns) << i;
    EXPECT_EQ(read.tables[i].headers, expected.headers) << i;
    EXPECT_EQ(RowPatterns(read.tables[i], true), expected.rows) << i;
  }
  EXPECT_EQ(read.tables[0].headers, 3);
}

}  // namespace
}  // namespace cals_test
