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

Result RunEvt2dtd(const std::string& arguments) {
  return RunCommand(Quoted(EVT2DTD_PATH) + " " + arguments);
}

// The small complete DTD, stored as the parser stores it, comes back as its
// golden text with nothing printed.
TEST(Evt2dtdTest, ABinaryEventFileBecomesItsGoldenDtd) {
  const std::string fixtures = VX_DTDWRITER_FIXTURES;
  ScratchDirectory scratch;
  std::string error;
  const auto script =
      vx::test::EventScript::Parse(testing_support::ReadWhole(fixtures + "/small-dtd.events"), &error);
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

TEST(Evt2dtdTest, UsageAndHelp) {
  const std::string usage = "usage: evt2dtd [-h] IN.evt OUT.dtd\n";
  EXPECT_EQ(RunEvt2dtd("-h").Exit, 0);
  EXPECT_EQ(RunEvt2dtd("-h").Printed, usage);
  const Result bad = RunEvt2dtd("only-one-argument");
  EXPECT_EQ(bad.Exit, 2);
  EXPECT_EQ(bad.Printed, usage);
}

}  // namespace
