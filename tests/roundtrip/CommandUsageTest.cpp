// The host commands' -h texts and exit statuses are those that their page of docs/ gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace roundtrip {
namespace {

using testing_support::Quoted;
using testing_support::RunCommand;

struct Command {
  const char* name;
  const char* path;
};

const Command kCommands[] = {
    {"evt2dtd", EVT2DTD_PATH},
#ifdef DTD2EVT_PATH
    {"dtd2evt", DTD2EVT_PATH},
#endif
};

// Rows print by name in the test log.
void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

class CommandUsageTest : public testing::TestWithParam<Command> {};

// The page shows what "-h" prints in the block after the command's own,
// "build/bin/NAME -h".
TEST_P(CommandUsageTest, HelpIsWhatThePageShows) {
  const std::string page = testing_support::ReadWhole(COMMANDS_PAGE_PATH);
  const std::string asked = std::string("build/bin/") + GetParam().name + " -h\n```\n```text\n";
  const std::size_t at = page.find(asked);
  ASSERT_NE(at, std::string::npos) << "the page does not show " << asked;
  const auto help = RunCommand(Quoted(GetParam().path) + " -h");
  EXPECT_EQ(help.Exit, 0);
  EXPECT_EQ(page.substr(at + asked.size(), help.Printed.size()), help.Printed);
}

// Exit 2 for bad usage, with the usage line printed; exit 1 with one line naming
// the path and the reason for a file that is not there.
TEST_P(CommandUsageTest, ExitStatuses) {
  const auto help = RunCommand(Quoted(GetParam().path) + " -h");
  const auto bad = RunCommand(Quoted(GetParam().path) + " one-argument-only");
  EXPECT_EQ(bad.Exit, 2);
  EXPECT_EQ(bad.Printed, help.Printed.substr(0, help.Printed.find('\n') + 1));

  testing_support::ScratchDirectory scratch;
  const std::string missing = scratch / "missing";
  const auto absent = RunCommand(Quoted(GetParam().path) + " " + Quoted(missing) + " " + Quoted(scratch / "out"));
  EXPECT_EQ(absent.Exit, 1);
  EXPECT_EQ(absent.Printed, std::string(GetParam().name) + ": " + missing + ": No such file or directory\n");

  const std::string input = scratch.Write("in", "x");
  const auto directory =
      RunCommand(Quoted(GetParam().path) + " " + Quoted(input) + " " + Quoted(scratch.Path().string()));
  EXPECT_EQ(directory.Exit, 1);
  EXPECT_EQ(directory.Printed, std::string(GetParam().name) + ": " + scratch.Path().string() + ": Is a directory\n");

  const std::string underFile = input + "/out";
  const auto unwritable = RunCommand(Quoted(GetParam().path) + " " + Quoted(input) + " " + Quoted(underFile));
  EXPECT_EQ(unwritable.Exit, 1);
  EXPECT_EQ(unwritable.Printed, std::string(GetParam().name) + ": " + underFile + ": Not a directory\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandUsageTest, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<Command>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace roundtrip
