// A conversion killed half way, by SIGINT or SIGTERM as a user or a system
// stops it: the earlier output is as it was and no file of the run is left,
// beside the output or in the temporary folder. Killed as its output takes
// its name, it ends once the output is whole.
//
// The run is a child process that stops itself at a known point, once half
// its output is written (the platform layer's write trap) or inside the
// rename of its output (the commit trap), and tells the test so; the test
// then sends the signal. Nothing here waits for a time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "converter/driver/export.h"
#include "platform/test_hooks.h"
#include "tests/converter/driver/driver_stubs.h"
#include "tests/support/signalled_child.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

constexpr std::size_t kDocumentBytes = 4u << 20;

// In the child, once half the output is written: tell the test, and wait
// for its signal.
void StopHalfWay() {
  testing_support::Stopped();
  for (;;) ::pause();
}

std::set<std::string> Names(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

bool UnnamedFilesIn(const std::filesystem::path& directory) {
  const int probe = ::open(directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) return false;
  ::close(probe);
  return true;
}

class InterruptedConversion : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedConversion, LeavesTheEarlierOutputAndNoFileOfItsOwn) {
  if (!UnnamedFilesIn(dir_.Path())) GTEST_SKIP() << "no unnamed files here: a killed run leaves its hidden file";
  const std::string document = Document(std::string(kDocumentBytes, 'x'));
  const std::string lgc = LgcFile();
  const std::string mapping = MappingFile();
  const std::string output = dir_.Write("out.txt", "earlier");
  const std::filesystem::path temporary = dir_.Path() / "tmp";
  std::filesystem::create_directory(temporary);
  const std::set<std::string> before = Names(dir_.Path());

  const testing_support::ChildEnd end = testing_support::RunSignalledAtAPoint(GetParam(), [&] {
    ::setenv("TMPDIR", temporary.c_str(), 1);
    InstallStubs();
    platform::SetWriteTrap(kDocumentBytes / 2, StopHalfWay);
    SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str());
  });
  ASSERT_TRUE(end.Stopped) << "the conversion ended before half its output, status " << end.Status;
  ASSERT_TRUE(WIFSIGNALED(end.Status));
  EXPECT_EQ(WTERMSIG(end.Status), GetParam());

  EXPECT_EQ(ReadWhole(output), "earlier");
  EXPECT_EQ(Names(dir_.Path()), before);
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the mapping file's copy is left";
}

int WindowSignal = 0;  // the signal the test sends inside the rename window

// In the child, between the output's hidden link and its rename: tell the
// test, and let the window last until its signal is there (held off).
void WaitInTheRenameWindow() {
  testing_support::Stopped();
  testing_support::AwaitHeldSignal(WindowSignal);
}

// The signal sent while the finished output takes the earlier file's name
// is held off to the rename: the conversion ends by it with the new output
// whole under its name and nothing else left.
TEST_P(InterruptedConversion, InsideTheRenameEndsOnceTheOutputIsWhole) {
  if (!UnnamedFilesIn(dir_.Path())) GTEST_SKIP() << "no unnamed files here: the output has a hidden name throughout";
  const std::string document = Document("<doc><p>text</doc>");
  const std::string lgc = LgcFile();
  const std::string mapping = MappingFile();
  const std::string reference = dir_ / "reference.txt";
  InstallStubs();
  ASSERT_EQ(SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), reference.c_str()), 0);
  const std::string output = dir_.Write("out.txt", "earlier");
  const std::set<std::string> before = Names(dir_.Path());

  const testing_support::ChildEnd end = testing_support::RunSignalledAtAPoint(GetParam(), [&] {
    WindowSignal = GetParam();
    platform::SetCommitTrap(WaitInTheRenameWindow);
    SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str());
  });
  ASSERT_TRUE(end.Stopped) << "the output took no hidden link, status " << end.Status;
  ASSERT_TRUE(WIFSIGNALED(end.Status)) << "status " << end.Status;
  EXPECT_EQ(WTERMSIG(end.Status), GetParam());
  EXPECT_EQ(ReadWhole(output), ReadWhole(reference));
  EXPECT_EQ(Names(dir_.Path()), before);
}

// SIGKILL allows no cleaning up: what the run leaves is what it had named.
// Killed while the mapping file is copied, it leaves no copy, since the
// copy loses its name before a byte is written.
void KillAtOnce() { ::kill(::getpid(), SIGKILL); }

TEST_F(DriverTest, AConversionKilledDuringTheMappingCopyLeavesNothing) {
  const std::string document = Document("text"), lgc = LgcFile(), mapping = MappingFile();
  const std::string output = dir_.Write("out.txt", "earlier");
  const std::filesystem::path temporary = dir_.Path() / "tmp";
  std::filesystem::create_directory(temporary);
  const std::set<std::string> before = Names(dir_.Path());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("TMPDIR", temporary.c_str(), 1);
    InstallStubs();
    // The mapping file's copy is the conversion's first write.
    platform::SetWriteTrap(1, KillAtOnce);
    SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str());
    ::_exit(4);  // the trap never went off
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion was not killed: status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the mapping file's copy is left";
  EXPECT_EQ(ReadWhole(output), "earlier");
  EXPECT_EQ(Names(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedConversion, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           return std::string(signal.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
}  // namespace sg2prs::testing
