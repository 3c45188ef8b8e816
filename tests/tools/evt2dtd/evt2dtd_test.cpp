// The host command on files: what it writes, what it prints and how it
// exits.
#include <gtest/gtest.h>

#include <string>

#include "EventScript.h"
#include "ScriptEventFile.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::Quoted;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;
using Result = testing_support::CommandResult;

Result RunEvt2dtd(const std::string& arguments) { return RunCommand(Quoted(EVT2DTD_PATH) + " " + arguments); }

// The small complete DTD, stored as the parser stores it, comes back as its
// golden text with nothing printed.
TEST(Evt2dtdTest, ABinaryEventFileBecomesItsGoldenDtd) {
  const std::string fixtures = VX_DTDWRITER_FIXTURES;
  ScratchDirectory scratch;
  std::string error;
  const auto script = vx::test::EventScript::Parse(testing_support::ReadWhole(fixtures + "/small-dtd.events"), &error);
  ASSERT_TRUE(script.has_value()) << error;
  const std::string in = scratch / "small.evt";
  ASSERT_TRUE(vx::dtd::test::WriteEventFile(script->Events(), in));

  const std::string out = scratch / "small.dtd";
  const Result result = RunEvt2dtd(Quoted(in) + " " + Quoted(out));
  EXPECT_EQ(result.Exit, 0);
  EXPECT_EQ(result.Printed, "");
  const std::string golden = testing_support::ReadWhole(fixtures + "/small-dtd.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(testing_support::ReadWhole(out), golden);
}

TEST(Evt2dtdTest, AForeignFileIsReportedWithExitOne) {
  ScratchDirectory scratch;
  const std::string in = scratch.Write("foreign.evt", "not an event file");
  const Result result = RunEvt2dtd(Quoted(in) + " " + Quoted(scratch / "out.dtd"));
  EXPECT_EQ(result.Exit, 1);
  // The writer's answer to the input's error record adds nothing to it.
  EXPECT_EQ(result.Printed, "evt2dtd: " + in + ": Error - Unknown File Format\n");
}

// Writes an event file from a script; false when it cannot be made.
bool ScriptFile(const std::string& text, const std::string& path) {
  std::string error;
  const auto script = vx::test::EventScript::Parse(text, &error);
  return script.has_value() && vx::dtd::test::WriteEventFile(script->Events(), path);
}

// What the writer leaves out by design goes without a word; a declaration
// it cannot write is named, the run goes on, and the exit is 1.
TEST(Evt2dtdTest, LossesAreNamedAndOmissionsByDesignAreSilent) {
  ScratchDirectory scratch;
  const std::string byDesign = scratch / "design.evt";
  ASSERT_TRUE(
      ScriptFile("DoctypeStart\nDoctypeName d\nDoctypeExternalId\nDoctypePublicId \"-//X//EN\"\n"
                 "DoctypeSystemId d.dtd\nExternalSubsetStart\nShortrefMapName m\nShortrefMappingCount 0\n"
                 "ShortrefDeclEnd\nUsemapMapName m\nUsemapElementName d\nUsemapDeclEnd\n"
                 "ProcessingInstruction \"pi\"\nExternalSubsetEnd\nDoctypeEnd\n",
                 byDesign));
  const Result silent = RunEvt2dtd(Quoted(byDesign) + " " + Quoted(scratch / "design.dtd"));
  EXPECT_EQ(silent.Exit, 0);
  EXPECT_EQ(silent.Printed, "");

  // A model of 5,000 names passes the 32,766 units a declaration may have.
  std::string script = "ElementDeclStart\nMinimization 0\n";
  for (int i = 0; i < 5000; ++i) script += "ModelName e" + std::to_string(10000 + i) + "\n";
  script +=
      "OrGroup 5000\nElementTypeName big\nElementDeclEnd\n"
      "ElementDeclStart\nMinimization 0\nContentEmpty\nElementTypeName small\nElementDeclEnd\n";
  const std::string lossy = scratch / "lossy.evt";
  ASSERT_TRUE(ScriptFile(script, lossy));
  const std::string out = scratch / "lossy.dtd";
  const Result named = RunEvt2dtd(Quoted(lossy) + " " + Quoted(out));
  EXPECT_EQ(named.Exit, 1);
  EXPECT_EQ(named.Printed, "evt2dtd: " + lossy +
                               ": record 5005: <!ELEMENT big ...> is not written:"
                               " Error - Invalid Structure \n");
  EXPECT_EQ(testing_support::ReadWhole(out), "<!ELEMENT small  - -  EMPTY  >\r\n\r\n");
}

// Each of 301 events the writer cannot use is a message: the first 200 are
// printed, and one line says how many more there were.
TEST(Evt2dtdTest, MessagesPastTwoHundredAreCounted) {
  ScratchDirectory scratch;
  std::string script = "ElementDeclStart\n";
  for (int i = 0; i < 301; ++i) script += "ElementDeclEnd\n";
  const std::string in = scratch / "unused.evt";
  ASSERT_TRUE(ScriptFile(script, in));
  const Result result = RunEvt2dtd(Quoted(in) + " " + Quoted(scratch / "unused.dtd"));
  EXPECT_EQ(result.Exit, 1);
  const std::string unused = ": event 0x0064 is not used: Error - Invalid Structure \n";
  const std::string last =
      "evt2dtd: " + in + ": record 201" + unused + "evt2dtd: " + in + ": 101 more messages are not printed\n";
  EXPECT_EQ(result.Printed.substr(0, ("evt2dtd: " + in + ": record 2" + unused).size()),
            "evt2dtd: " + in + ": record 2" + unused);
  ASSERT_GE(result.Printed.size(), last.size());
  EXPECT_EQ(result.Printed.substr(result.Printed.size() - last.size()), last);
}

TEST(Evt2dtdTest, UsageAndHelp) {
  const std::string usage = "usage: evt2dtd [-h] [--] IN.evt OUT.dtd\n";
  EXPECT_EQ(RunEvt2dtd("-h").Exit, 0);
  EXPECT_EQ(RunEvt2dtd("-h").Printed.substr(0, usage.size()), usage);
  const Result bad = RunEvt2dtd("only-one-argument");
  EXPECT_EQ(bad.Exit, 2);
  EXPECT_EQ(bad.Printed, usage);
}

}  // namespace
