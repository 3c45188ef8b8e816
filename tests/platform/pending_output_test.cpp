#include "platform/pending_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/signalled_child.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

using testing_support::ReadWhole;
using testing_support::ScratchDirectory;

// Whether the file system of `directory` makes files without a name.
bool UnnamedFilesIn(const std::filesystem::path& directory) {
  const int probe = ::open(directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) return false;
  ::close(probe);
  return true;
}

// Each test runs twice: with unnamed files, and with the hidden names of a
// file system that has none.
class PendingOutputTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetUnnamedOutputs(GetParam());
    before_ = GetFileStats();
  }
  void TearDown() override {
    SetUnnamedOutputs(true);
    const FileStats after = GetFileStats();
    EXPECT_EQ(after.Opens - before_.Opens, after.Closes - before_.Closes);
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  static void Put(const PendingOutput& output, const std::string& bytes) {
    ASSERT_EQ(WriteFile(output.Handle(), bytes.data(), bytes.size()).Count, bytes.size());
  }

  ScratchDirectory dir_;
  FileStats before_{};
};

TEST_P(PendingOutputTest, TheNameAppearsOnlyAtTheCommit) {
  const std::string out = dir_ / "out.txt";
  ErrorCode error;
  PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
  ASSERT_EQ(error, kNoError);
  Put(output, "tagged text");
  EXPECT_FALSE(std::filesystem::exists(out));
  // Only the hidden name, where there is one, shows meanwhile.
  EXPECT_EQ(Names().size(), GetParam() && UnnamedFilesIn(dir_.Path()) ? 0u : 1u);
  EXPECT_EQ(output.Commit(), kNoError);
  EXPECT_FALSE(output.IsOpen());
  EXPECT_EQ(ReadWhole(out), "tagged text");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});
  struct stat status;
  ASSERT_EQ(::stat(out.c_str(), &status), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666u & ~mask);
}

TEST_P(PendingOutputTest, AnEarlierFileStaysUntilTheCommitAndKeepsItsPermissions) {
  const std::string out = dir_.Write("out.txt", "earlier");
  ::chmod(out.c_str(), 0640);
  ErrorCode error;
  {
    PendingOutput dropped = PendingOutput::Create(out.c_str(), {}, error);
    Put(dropped, "half");
    dropped.Discard();
    PendingOutput destroyed = PendingOutput::Create(out.c_str(), {}, error);
    Put(destroyed, "half");
  }
  EXPECT_EQ(ReadWhole(out), "earlier");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});

  PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
  Put(output, "whole");
  EXPECT_EQ(ReadWhole(out), "earlier");
  EXPECT_EQ(output.Commit(), kNoError);
  EXPECT_EQ(ReadWhole(out), "whole");
  EXPECT_EQ(Names(), std::set<std::string>{"out.txt"});
  struct stat status;
  ASSERT_EQ(::stat(out.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_P(PendingOutputTest, ALinkIsFollowedToTheFileItNames) {
  const std::string target = dir_.Write("target.txt", "earlier");
  std::filesystem::create_symlink("target.txt", dir_ / "link.txt");
  std::filesystem::create_symlink("new.txt", dir_ / "dangling.txt");
  ErrorCode error;
  for (const char* name : {"link.txt", "dangling.txt"}) {
    PendingOutput output = PendingOutput::Create((dir_ / name).c_str(), {}, error);
    Put(output, name);
    EXPECT_EQ(output.Commit(), kNoError);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadWhole(target), "link.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "dangling.txt"));
  EXPECT_EQ(ReadWhole(dir_ / "new.txt"), "dangling.txt");
}

TEST_P(PendingOutputTest, AWriterThatTakesANameReachesThePendingFile) {
  const std::string out = dir_ / "out.evt";
  ErrorCode error;
  PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
  const int descriptor = ::open(output.ReopenPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::write(descriptor, "events", 6), 6);
  ::close(descriptor);
  EXPECT_EQ(output.Commit(), kNoError);
  EXPECT_EQ(ReadWhole(out), "events");
  EXPECT_EQ(Names(), std::set<std::string>{"out.evt"});
}

TEST_P(PendingOutputTest, RefusalsChangeNothing) {
  const std::string input = dir_.Write("input.sgm", "input");
  const std::string locked = dir_.Write("locked.txt", "locked");
  ::chmod(locked.c_str(), 0444);
  std::filesystem::create_hard_link(input, dir_ / "hard.sgm");
  std::filesystem::create_symlink(input, dir_ / "soft.sgm");
  std::filesystem::create_symlink("loop.txt", dir_ / "loop.txt");
  FileIdentity identity;
  ASSERT_TRUE(IdentifyFile(input.c_str(), &identity));
  const std::set<std::string> before = Names();
  const bool root = ::geteuid() == 0;  // root may write a read-only file
  const struct {
    std::string Path;
    ErrorCode Error;
  } rows[] = {
      {input, kSharingViolation},
      {dir_ / "hard.sgm", kSharingViolation},
      {dir_ / "soft.sgm", kSharingViolation},
      {dir_ / "./../" + dir_.Path().filename().string() + "/input.sgm", kSharingViolation},
      {dir_.Path().string(), kIsDirectory},
      {locked, root ? kNoError : kAccessDenied},
      {dir_ / "nodir/out.txt", kPathNotFound},
      {"", kFileNotFound},
      {dir_ / "loop.txt", kLinkLoop},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Path);
    ErrorCode error = kNoError;
    PendingOutput output = PendingOutput::Create(row.Path.c_str(), {&identity, 1}, error);
    EXPECT_EQ(error, row.Error);
    EXPECT_EQ(output.IsOpen(), row.Error == kNoError);
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(ReadWhole(input), "input");
}

// A device, and a file named through a descriptor's entry in /proc (as
// /dev/stdout names one), are written directly: no file is made beside them.
TEST_P(PendingOutputTest, ADeviceOrAnOpenFileIsWrittenDirectly) {
  ErrorCode error;
  PendingOutput output = PendingOutput::Create("/dev/null", {}, error);
  ASSERT_EQ(error, kNoError);
  EXPECT_EQ(output.ReopenPath(), "/dev/null");
  Put(output, "gone");
  EXPECT_EQ(output.Commit(), kNoError);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  const std::string held = dir_.Write("held.txt", "earlier");
  const int descriptor = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  const std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
  PendingOutput open = PendingOutput::Create(entry.c_str(), {}, error);
  ASSERT_EQ(error, kNoError);
  EXPECT_EQ(open.ReopenPath(), entry);
  Put(open, "in place");
  EXPECT_EQ(open.Commit(), kNoError);
  ::close(descriptor);
  EXPECT_EQ(ReadWhole(held), "in place");
  EXPECT_EQ(Names(), std::set<std::string>{"held.txt"});
}

// The file that replaces another user's keeps its owner and group (where
// the process may give them: root may), and its mode, but never a set-id bit:
// the text must not become a program that runs as the earlier file's owner.
TEST_P(PendingOutputTest, TheNewFileKeepsOwnerGroupAndModeButNoSetIdBit) {
  const bool root = ::geteuid() == 0;
  const uid_t owner = root ? testing_support::kNobodyUser : ::geteuid();
  const gid_t group = root ? testing_support::kNobodyGroup : ::getegid();
  const struct {
    mode_t Before, After;
  } rows[] = {{0600, 0600}, {04755, 0755}, {02750, 0750}, {06775, 0775}, {01644, 01644}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Before);
    const std::string out = dir_.Write("out.txt", "earlier");
    ASSERT_EQ(::chown(out.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(out.c_str(), row.Before), 0);
    ErrorCode error;
    PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
    Put(output, "text");
    ASSERT_EQ(output.Commit(), kNoError);
    struct stat status;
    ASSERT_EQ(::stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777, row.After);
    EXPECT_EQ(ReadWhole(out), "text");
  }
}

// A folder that takes no new file from this user still lets a file in it
// that the user may write be written, in place. Root may make files in any
// folder, so the check runs as user nobody there.
TEST_P(PendingOutputTest, AFolderThatRefusesNewFilesIsWrittenInPlace) {
  const std::filesystem::path locked = dir_.Path() / "locked";
  std::filesystem::create_directory(locked);
  const std::string out = dir_.Write("locked/out.txt", "earlier text");
  ::chmod(out.c_str(), 0666);
  ::chmod(locked.c_str(), 0555);
  ::chmod(dir_.Path().c_str(), 0755);
  const testing_support::UnprivilegedRun run = testing_support::RunUnprivileged([&] {
    std::string seen;
    ErrorCode error;
    PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
    seen += std::to_string(error) + (output.InPlace() ? " in place" : " new file");
    // Its writer empties it: a name-taking writer opens it so.
    if (output.IsOpen()) {
      const int descriptor = ::open(output.ReopenPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      seen += ::write(descriptor, "new", 3) == 3 ? ", written" : ", not written";
      ::close(descriptor);
      seen += output.Commit() == kNoError ? ", kept" : ", not kept";
    }
    PendingOutput refused = PendingOutput::Create((locked / "new.txt").c_str(), {}, error);
    seen += "; a new name: " + std::to_string(error);
    return seen;
  });
  ::chmod(locked.c_str(), 0755);
  if (!run.Result) GTEST_SKIP() << run.Why;
  EXPECT_EQ(*run.Result, "0 in place, written, kept; a new name: " + std::to_string(kAccessDenied));
  EXPECT_EQ(ReadWhole(out), "new");
  EXPECT_EQ(std::filesystem::directory_iterator(locked)->path().filename(), "out.txt");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PendingOutputTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& kind) {
                           return std::string(kind.param ? "Unnamed" : "Hidden");
                         });

// A pipe is opened to write only: the process holds no reader of its own,
// so a write after the reader went away fails (EPIPE) instead of filling the
// pipe and waiting for ever.
TEST(PendingOutputPipeTest, AWriteAfterTheReaderWentAwayFails) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const std::string entry = "/proc/self/fd/" + std::to_string(ends[1]);
  ErrorCode error;
  PendingOutput output = PendingOutput::Create(entry.c_str(), {}, error);
  ASSERT_EQ(error, kNoError);
  EXPECT_TRUE(output.InPlace());
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  // One byte: a reader of the process's own would take it into the pipe.
  const Transfer put = WriteFile(output.Handle(), "p", 1);
  ::signal(SIGPIPE, previous);
  EXPECT_EQ(put.Error, kBrokenPipe);
  output.Discard();
  ::close(ends[1]);
}

// A process killed half way through leaves the earlier file as it was and no
// file of its own, since the new file never had a name.
TEST(PendingOutputKillTest, AKilledWriterLeavesNothingBehind) {
  ScratchDirectory dir;
  if (!UnnamedFilesIn(dir.Path())) GTEST_SKIP() << "no unnamed files here: a killed writer leaves its hidden file";
  const std::string out = dir.Write("out.txt", "earlier");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ErrorCode error;
    PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
    const std::string half(100000, 'h');
    WriteFile(output.Handle(), half.data(), half.size());
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadWhole(out), "earlier");
  std::size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++names;
  EXPECT_EQ(names, 1u);
}

int WindowSignal = 0;  // the signal the test sends inside the window

// In the child, between the hidden link and the rename: tell the test, and
// make the window last until its signal has come (held off, it waits).
void WaitInTheWindow() {
  testing_support::Stopped();
  testing_support::AwaitHeldSignal(WindowSignal);
}

// A signal that stops a run, sent while an unnamed file goes over an earlier
// one (between its hidden link and the rename), is held off until the
// rename: the process ends by it, the output is whole under its name, and
// no hidden name is left beside it.
TEST(PendingOutputSignalTest, ASignalInsideTheRenameWindowEndsTheRunOnceTheOutputIsWhole) {
  ScratchDirectory dir;
  if (!UnnamedFilesIn(dir.Path())) GTEST_SKIP() << "no unnamed files here: the output has a hidden name throughout";
  const std::string whole(100000, 'w');
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(signal));
    const std::string out = dir.Write("out.txt", "earlier");
    const testing_support::ChildEnd end = testing_support::RunSignalledAtAPoint(signal, [&] {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      WindowSignal = signal;
      SetCommitTrap(WaitInTheWindow);
      ErrorCode error;
      PendingOutput output = PendingOutput::Create(out.c_str(), {}, error);
      if (WriteFile(output.Handle(), whole.data(), whole.size()).Count != whole.size()) ::_exit(6);
      output.Commit();
    });
    ASSERT_TRUE(end.Stopped) << "the commit took no hidden link, status " << end.Status;
    ASSERT_TRUE(WIFSIGNALED(end.Status)) << "status " << end.Status;
    EXPECT_EQ(WTERMSIG(end.Status), signal);
    EXPECT_TRUE(ReadWhole(out) == whole) << "the output is not whole";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"out.txt"});
  }
}

}  // namespace
}  // namespace platform
