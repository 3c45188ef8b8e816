// A conversion killed half way, by SIGINT or SIGTERM as a user or a system
// stops it: the earlier output is as it was and no file of the run is left,
// beside the output or in the temporary folder.
//
// The run is a child process that stops itself at a known point, once half
// its output is written (the platform layer's write trap), and tells the
// test so; the test then sends the signal. Nothing here waits for a time.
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

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

constexpr std::size_t kDocumentBytes = 4u << 20;

int HalfWayPipe = -1;  // the child's end of the pipe that says "half way"

// In the child, once half the output is written: tell the test, and wait
// for its signal.
void StopHalfWay() {
  const char half = 'h';
  if (::write(HalfWayPipe, &half, 1) != 1) ::_exit(3);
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

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ends[0]);
    HalfWayPipe = ends[1];
    ::setenv("TMPDIR", temporary.c_str(), 1);
    InstallStubs();
    platform::SetWriteTrap(kDocumentBytes / 2, StopHalfWay);
    SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str());
    ::_exit(4);  // the trap never went off
  }
  ::close(ends[1]);
  char said = 0;
  const bool halfWay = ::read(ends[0], &said, 1) == 1;
  ::close(ends[0]);
  if (halfWay) ::kill(child, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(halfWay) << "the conversion ended before half its output, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam());

  EXPECT_EQ(ReadWhole(output), "earlier");
  EXPECT_EQ(Names(dir_.Path()), before);
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the mapping file's copy is left";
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
