// The command lines of sg2prs, dtd2evt and evt2dtd. A word that begins with
// "-" and is none of a command's options is refused by name, so that it
// never becomes a file; "--" ends the options; "-h" and "--help" print the
// whole usage on standard output, "--version" the version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

struct Host {
  const char* Name;
  const char* Path;
  const char* Usage;
  std::vector<const char*> Options;  // what the help must name
};

const Host kHosts[] = {
    {"sg2prs", SG2PRS_PATH, "usage: sg2prs [-h] [--] DOC LGC MAP OUT\n", {"-h, --help", "--version", "--"}},
    {"dtd2evt",
     DTD2EVT_PATH,
     "usage: dtd2evt [-h] [-c CATALOG]... [--] DTD-OR-WRAPPER OUT.evt\n",
     {"-c CATALOG", "-h, --help", "--version", "--"}},
    {"evt2dtd", EVT2DTD_PATH, "usage: evt2dtd [-h] [--] IN.evt OUT.dtd\n", {"-h, --help", "--version", "--"}},
};

class CommandLines : public ::testing::Test {
 protected:
  // Runs the command in the scratch directory, so that a word taken for a
  // file name would show there.
  testing_support::CommandResult Run(const Host& host, const std::string& arguments) const {
    return RunCommand("cd " + Quoted(dir_.Path().string()) + " && " + Quoted(host.Path) + " " + arguments);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory dir_;
};

TEST_F(CommandLines, BadLinesAreRefusedByName) {
  dir_.Write("in", "");
  const struct {
    const char* Arguments;
    const char* Problem;  // the line before the usage; null for the usage alone
  } rows[] = {
      {"in -o", "unknown option -o"},
      {"-o in out", "unknown option -o"},
      {"--hlep in out", "unknown option --hlep"},
      {"in - out", "unknown option -"},
      {"-h2 in out", "unknown option -h2"},
      {"", nullptr},
      {"in", nullptr},
      {"in out more", nullptr},
      {"-- -h", nullptr},
  };
  const auto before = Names();
  for (const Host& host : kHosts) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(host.Name) + " " + row.Arguments);
      const auto run = Run(host, row.Arguments);
      EXPECT_EQ(run.Exit, 2);
      const std::string problem = row.Problem ? std::string(host.Name) + ": " + row.Problem + "\n" : "";
      EXPECT_EQ(run.Printed, problem + host.Usage);
      EXPECT_EQ(Names(), before) << "a word of the command line became a file";
    }
  }
  const auto missing = Run(kHosts[1], "in out -c");
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_EQ(missing.Printed, std::string("dtd2evt: option -c needs a value\n") + kHosts[1].Usage);
}

TEST_F(CommandLines, HelpNamesEveryOptionAndTheExitStatuses) {
  for (const Host& host : kHosts) {
    for (const char* asked : {"-h", "--help", "in -h out"}) {
      SCOPED_TRACE(std::string(host.Name) + " " + asked);
      const auto run = RunCommand(Quoted(host.Path) + " " + asked + " 2>/dev/null");
      EXPECT_EQ(run.Exit, 0);
      EXPECT_EQ(run.Printed.rfind(host.Usage, 0), 0u) << run.Printed;
      for (const char* option : host.Options) EXPECT_NE(run.Printed.find(option), std::string::npos) << option;
      EXPECT_NE(run.Printed.find("Exit status: 0"), std::string::npos);
    }
  }
}

// "NAME VERSION" on standard output, wherever "--version" stands, as the
// project's version.
TEST_F(CommandLines, VersionIsTheProjects) {
  for (const Host& host : kHosts) {
    for (const char* asked : {"--version", "in --version out"}) {
      SCOPED_TRACE(std::string(host.Name) + " " + asked);
      const auto run = RunCommand(Quoted(host.Path) + " " + asked + " 2>/dev/null");
      EXPECT_EQ(run.Exit, 0);
      EXPECT_EQ(run.Printed, std::string(host.Name) + " " + PROJECT_VERSION + "\n");
    }
  }
}

// A help or a version that standard output does not take is a failure that
// says so.
TEST_F(CommandLines, HelpOrVersionToAFullDeviceFails) {
  for (const Host& host : kHosts) {
    for (const char* asked : {"-h", "--version"}) {
      SCOPED_TRACE(std::string(host.Name) + " " + asked);
      const auto run = RunCommand("(" + Quoted(host.Path) + " " + asked + " >/dev/full)");
      EXPECT_EQ(run.Exit, 1);
      EXPECT_EQ(run.Printed, std::string(host.Name) + ": standard output: No space left on device\n");
    }
  }
}

// After "--" a name that begins with "-" is a file like any other.
TEST_F(CommandLines, DoubleDashEndsTheOptions) {
  const std::string samples = SAMPLES_DIR;
  for (const char* name : {"memo.sgm", "memo.lgc", "memo.map"})
    std::filesystem::copy_file(samples + "/" + name, dir_.Path() / (std::string("-") + name));
  dir_.Write("-main.dtd", "<!ELEMENT a - - EMPTY>\n");
  auto run = Run(kHosts[0], "-- -memo.sgm -memo.lgc -memo.map -memo.txt");
  EXPECT_EQ(run.Printed, "status 0: converted\n");
  EXPECT_EQ(ReadWhole(dir_ / "-memo.txt"), ReadWhole(samples + "/memo.expected"));
  run = Run(kHosts[1], "-c /dev/null -- -main.dtd -main.evt");
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  run = Run(kHosts[2], "-- -main.evt -main.out");
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  EXPECT_NE(ReadWhole(dir_ / "-main.out").find("<!ELEMENT a"), std::string::npos);
}

}  // namespace
