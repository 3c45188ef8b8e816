// Generated documents of tables of every model, converted with every speed
// switch on and again with each switch off in turn: the same status and
// bytes. Each switch promises the plain way's bytes; tables are where the
// engine's journal is rewound and kept aside, so they are generated in the
// shapes that lead there: short tables and long ones, past the length at
// which the table engine keeps a table's start aside; tables ended by their
// own end tags, by the next table's start tag (in CALS also by the next
// group's), by a paragraph, by the end tag of the section they stand in and
// by the document's end; tables that are refused (in the test model also
// at any cell, in either pass) and tables in the cells of HTML tables.
// Every element writes a mark at its start and end, so that a rule run in
// the wrong place shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "tests/converter/output/conversion_fixture.h"
#include "tests/converter/speed_switches.h"
#include "tests/converter/tables/random_tables.h"
#include "tests/converter/tables/test_table_model.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_tables {
namespace {

// Refusing the test model's cells from the n-th on, in one pass.
struct Refusal {
  int From = 0;  // 0: none
  std::uint8_t Pass = 1;
};

// One document: a few tables, some in sections, some after a paragraph,
// each short or long and closed or left open for what follows to end it.
std::string WriteDocument(Writer& w, const ModelCase& model) {
  w.Document = "<doc>";
  w.MostGroups = 3;
  for (int tables = w.Pick(1, 3); tables > 0; --tables) {
    const bool section = w.Chance(30);
    if (section) w.Document += "<sec>";
    if (w.Chance(40)) w.Document += "<p>" + w.Text();
    w.LongRows = w.Chance(50) ? w.Pick(kCheckpointRows / 4, kCheckpointRows * 2) : 0;
    w.LeaveEndOut = w.Chance(50);
    model.Table(w);
    if (section && w.Chance(80)) w.Document += "</sec>";
    if (w.Chance(20)) w.Document += "<p>" + w.Text();
  }
  // Or the document's end ends what is open.
  if (w.Chance(80)) w.Document += "</doc>";
  return w.Document;
}

TEST(TableSwitches, EachSwitchOffConvertsAsEveryOneOn) {
  const testing_support::TestSeed seed(43);
  std::mt19937 random(seed);
  for (const ModelCase& model : ModelCases()) {
    SCOPED_TRACE(model.Name);
    const std::string rules = MarkEveryElement(model.Dtd);
    int kept = 0, tables = 0;
    for (int round = 0; round < 12; ++round) {
      Writer w(random);
      const std::string document = WriteDocument(w, model);
      Refusal refusal;
      // A document may have no text at all (rows without cells).
      if (model.TestModel && w.Chance(40))
        refusal = {w.Pick(1, std::max(1, int(w.Texts.size()))), static_cast<std::uint8_t>(w.Pick(1, 2))};
      SCOPED_TRACE(document.size() > 2000 ? document.substr(0, 2000) + "..." : document);
      testing_output::Converted first;
      testing_switches::ForEachSwitchOff([&](const testing_switches::SpeedSwitch* off) {
        SCOPED_TRACE(off ? std::string(off->Name) + " off" : "every switch on");
        std::unique_ptr<TestModelScope> scope;
        if (model.TestModel) {
          scope = std::make_unique<TestModelScope>(*model.TestModel);
          if (refusal.From) {
            TestTable.RefuseElement = "c";
            TestTable.RefuseFrom = refusal.From;
            TestTable.RefusePass = refusal.Pass;
          }
        }
        const testing_output::Converted result = testing_output::Convert(model.Dtd, rules, document);
        EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
        if (!off) {
          first = result;
          kept += result.TableStartKept;
          tables += result.Bytes.find("@Z_TBL_BEG") != std::string::npos;
          return;
        }
        EXPECT_EQ(result.Status, first.Status);
        EXPECT_EQ(testing_output::Visible(result.Bytes), testing_output::Visible(first.Bytes));
      });
    }
    // Long tables are kept aside in some documents, and tables are written
    // in most.
    EXPECT_GT(kept, 0);
    EXPECT_GT(tables, 3);
  }
}

}  // namespace
}  // namespace sg2prs::testing_tables
