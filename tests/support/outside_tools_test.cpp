// A kept result of an outside program stands in for a run only where the run
// would give the same: the same command on inputs of the same bytes, each path
// its own; a changed byte of an input runs the program again.
#include "tests/support/outside_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/scratch_directory.h"

namespace testing_support {
namespace {

class OutsideToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VX_OUTSIDE_RESULTS", kept_.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("VX_OUTSIDE_RESULTS"); }

  // A program that copies its input, names it in its messages and in its
  // output, writes a folder of two files and counts its runs in `runs_`.
  CommandResult Run(const ScratchDirectory& dir) {
    const std::string input = dir / "in.txt", output = dir / "out.txt", folder = dir / "made";
    const std::string command = "( echo run >> " + Quoted(runs_ / "runs") + "; mkdir -p " + Quoted(folder + "/sub") +
                                "; cat " + Quoted(input) + " > " + Quoted(folder + "/sub/copy") + "; echo " +
                                Quoted(input) + " > " + Quoted(folder + "/name") + "; echo read " + Quoted(input) +
                                "; cat " + Quoted(input) + " " + Quoted(input) + " > " + Quoted(output) +
                                "; echo warning >&2; exit 3 )";
    return RunOutside({command, {input}, {output, folder}});
  }
  int Runs() const {
    const std::string runs = ReadWhole(runs_ / "runs");
    return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
  }

  ScratchDirectory kept_, runs_;
};

TEST_F(OutsideToolsTest, TheSameBytesElsewhereTakeTheKeptResultWithTheirOwnPaths) {
  ScratchDirectory first, second;
  first.Write("in.txt", "bytes\n");
  second.Write("in.txt", "bytes\n");
  const CommandResult ran = Run(first);
  EXPECT_EQ(ran.Exit, 3);
  EXPECT_EQ(ran.Printed, "read " + first / "in.txt" + "\nwarning\n");
  const CommandResult kept = Run(second);
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(kept.Exit, 3);
  EXPECT_EQ(kept.Printed, "read " + second / "in.txt" + "\nwarning\n");
  EXPECT_EQ(ReadWhole(second / "out.txt"), "bytes\nbytes\n");
  EXPECT_EQ(ReadWhole(second / "made/sub/copy"), "bytes\n");
  EXPECT_EQ(ReadWhole(second / "made/name"), second / "in.txt" + "\n");
}

TEST_F(OutsideToolsTest, AChangedInputRunsTheProgramAgain) {
  ScratchDirectory first, second;
  first.Write("in.txt", "bytes\n");
  second.Write("in.txt", "bytez\n");
  Run(first);
  const CommandResult again = Run(second);
  EXPECT_EQ(Runs(), 2);
  EXPECT_EQ(ReadWhole(second / "out.txt"), "bytez\nbytez\n");
  // Without a folder named for the results, every run runs.
  ::unsetenv("VX_OUTSIDE_RESULTS");
  Run(second);
  EXPECT_EQ(Runs(), 3);
}

}  // namespace
}  // namespace testing_support
