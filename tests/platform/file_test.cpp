/*
 * Exercises the file layer: handles, opening, reading, writing, seeking, creating, checking and
 * deleting paths, each failure reported as an ErrorCode. The fixture compares the global open and
 * close counts before and after each test, so every successful open must be matched by a
 * CloseFile. Hooks from test_hooks.h inject a read fault after a byte count or limit how many
 * bytes writes may take. Each test that arms a hook disarms it before it ends, so later tests run
 * unhindered. Pipes, FIFOs, devices and sockets cover what reads only once or has no size.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using testing_support::ReadWhole;
using testing_support::ScratchDirectory;

// Every test leaves as many closes as opens.
class FileTest : public ::testing::Test {
 protected:
  // Snapshot of the global open and close counts, taken before the test body runs.
  void SetUp() override { before_ = GetFileStats(); }
  void TearDown() override {
    const FileStats after = GetFileStats();
    // Differences are compared, not totals, since earlier tests' counts are already in the stats.
    EXPECT_EQ(after.Opens - before_.Opens, after.Closes - before_.Closes);
  }
  ScratchDirectory dir_;
  FileStats before_{};
};

TEST_F(FileTest, ZeroIsTheInvalidHandleAndDescriptorZeroIsValid) {
  FileHandle none;
  EXPECT_FALSE(none.IsValid());
  // An invalid handle reports descriptor -1, so descriptor 0, standard input, can be held as a
  // valid handle.
  EXPECT_EQ(none.Descriptor(), -1);
  FileHandle stdinHandle = FileHandle::FromDescriptor(0);
  EXPECT_TRUE(stdinHandle.IsValid());
  EXPECT_EQ(stdinHandle.Descriptor(), 0);
  // A zero-filled record holds no file.
  struct Record {
    FileHandle File;
  } record;
  // Zero bytes must read as invalid, not as descriptor 0, so CloseFile on such a record must leave
  // standard input alone.
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  EXPECT_FALSE(record.File.IsValid());
  CloseFile(record.File);  // nothing happens
}

TEST_F(FileTest, OpenFailuresGiveTheirCodes) {
  // 5000 characters exceed Linux's 4096-byte PATH_MAX, so the open fails with kNameTooLong.
  const std::string longPath = "/" + std::string(5000, 'x');
  const struct {
    std::string Path;
    ErrorCode Code;
  } cases[] = {
      {dir_ / "missing", kFileNotFound},
      {dir_ / "nodir/missing", kPathNotFound},
      {dir_.Path().string(), kIsDirectory},
      {"", kFileNotFound},
      {longPath, kNameTooLong},
  };
  for (const auto& c : cases) {
    ErrorCode error = kNoError;
    FileHandle file = OpenFile(c.Path.c_str(), error);
    EXPECT_FALSE(file.IsValid()) << c.Path;
    EXPECT_EQ(error, c.Code) << c.Path;
  }
  ErrorCode error = kNoError;
  // A null name fails as a missing file does.
  EXPECT_FALSE(OpenFile(nullptr, error).IsValid());
  EXPECT_EQ(error, kFileNotFound);
}

// What gives its bytes once, with no going back, is told from what can be
// read again.
TEST_F(FileTest, ReadsOnceTellsPipesAndDevicesFromFiles) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The pipe's read end, named through this process's /proc entry.
  const std::string pipe = "/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_TRUE(ReadsOnce(pipe.c_str()));
  ::close(ends[0]);
  ::close(ends[1]);
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(ReadsOnce(fifo.c_str()));
  // A character device counts too; a regular file, a directory, a missing path and null do not.
  EXPECT_TRUE(ReadsOnce("/dev/null"));
  EXPECT_FALSE(ReadsOnce(dir_.Write("file", "bytes").c_str()));
  EXPECT_FALSE(ReadsOnce(dir_.Path().c_str()));
  EXPECT_FALSE(ReadsOnce((dir_ / "missing").c_str()));
  EXPECT_FALSE(ReadsOnce(nullptr));
}

// A socket of the process named through /proc (/dev/stdin on a socket, as
// sshd or inetd give it) cannot be opened by the name: the open reads it
// through a copy of its descriptor, as a pipe is read, and so does an open
// that does not wait. Another process's socket stays refused.
TEST_F(FileTest, AnOwnSocketNamedThroughProcIsRead) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ASSERT_EQ(::write(ends[1], "sock", 4), 4);
  ::shutdown(ends[1], SHUT_WR);
  const std::string number = std::to_string(ends[0]);
  for (const std::string& name : {"/proc/self/fd/" + number, "/dev/fd/" + number}) {
    SCOPED_TRACE(name);
    // Both open functions, under both /proc names, must give a new descriptor, not ends[0], with
    // no size and close-on-exec set.
    for (const auto open : {&OpenFile, &OpenFileWithoutWaiting}) {
      ErrorCode error = kFileNotFound;
      FileHandle file = open(name.c_str(), error);
      ASSERT_TRUE(file.IsValid());
      EXPECT_EQ(error, kNoError);
      EXPECT_NE(file.Descriptor(), ends[0]);
      EXPECT_EQ(FileSize(file), -1);
      // FD_CLOEXEC keeps the copy out of any program this process later runs.
      EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
      CloseFile(file);
    }
  }
  ErrorCode error;
  FileHandle file = OpenFile(("/proc/self/fd/" + number).c_str(), error);
  char got[8] = {};
  // Eight bytes asked, four there before the end, so the read gives 4 and the buffer stays
  // terminated.
  EXPECT_EQ(ReadFile(file, got, sizeof got).Count, 4u);
  EXPECT_STREQ(got, "sock");
  CloseFile(file);
  // The copy closed, the socket itself is still open.
  EXPECT_GE(::fcntl(ends[0], F_GETFD), 0);
  // Another process's descriptor, and a socket's own file, open nothing.
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // The child inherits ends[0] under the same number and pauses until SIGKILL. Its /proc path
  // names a live socket of another process.
  if (other == 0) {
    ::pause();
    ::_exit(0);
  }
  EXPECT_FALSE(OpenFile(("/proc/" + std::to_string(other) + "/fd/" + number).c_str(), error).IsValid());
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ::close(ends[0]);
  ::close(ends[1]);
  const std::string bound = dir_ / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, bound.c_str(), sizeof address.sun_path - 1);
  // A socket bound to a path in the scratch directory: opening that path gives no handle.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(OpenFile(bound.c_str(), error).IsValid());
  ::close(listener);
}

// A FIFO without a writer: OpenFile waits for one, as every reader of a FIFO
// does; OpenFileWithoutWaiting opens it at once, with no size, and reads
// from it still wait for their bytes.
TEST_F(FileTest, AnOpenThatDoesNotWaitForAFifosWriter) {
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ErrorCode error = kFileNotFound;
  FileHandle file = OpenFileWithoutWaiting(fifo.c_str(), error);
  ASSERT_TRUE(file.IsValid());
  EXPECT_EQ(error, kNoError);
  EXPECT_EQ(FileSize(file), -1);
  // The handle carries no O_NONBLOCK, so later reads block until bytes come.
  EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
  CloseFile(file);
  const std::string text = dir_.Write("file", "bytes");
  file = OpenFileWithoutWaiting(text.c_str(), error);
  // On a regular file the open behaves as OpenFile would: the size, 5, is known.
  EXPECT_EQ(FileSize(file), 5);
  CloseFile(file);
  // A directory is still refused, with kIsDirectory.
  EXPECT_FALSE(OpenFileWithoutWaiting(dir_.Path().c_str(), error).IsValid());
  EXPECT_EQ(error, kIsDirectory);
}

TEST_F(FileTest, PathsAreOpenedAsGiven) {
  // Printf directives, a byte above 0x7F and upper case must reach the file system untouched.
  for (const std::string name : {"Mixed%s%n", "caf\xE9", "UPPER"}) {
    const std::string path = dir_.Write(name, "data");
    ErrorCode error;
    FileHandle file = OpenFile(path.c_str(), error);
    ASSERT_TRUE(file.IsValid()) << name;
    CloseFile(file);
    // CloseFile takes the handle by reference and leaves it invalid.
    EXPECT_FALSE(file.IsValid());
  }
  ErrorCode error;
  EXPECT_FALSE(OpenFile((dir_ / "upper").c_str(), error).IsValid());  // no case folding
}

TEST_F(FileTest, ReadsReportCountAndErrorApart) {
  const std::string path = dir_.Write("doc", "0123456789");
  ErrorCode error;
  FileHandle file = OpenFile(path.c_str(), error);
  char buffer[16];
  Transfer got = ReadFile(file, buffer, 4);
  EXPECT_EQ(got.Count, 4u);
  EXPECT_EQ(got.Error, kNoError);
  got = ReadFile(file, buffer, 16);  // the end of the file: short, no error
  EXPECT_EQ(got.Count, 6u);
  EXPECT_EQ(got.Error, kNoError);
  EXPECT_EQ(ReadFile(file, buffer, 16).Count, 0u);
  CloseFile(file);

  // Reads of this path now fail with EIO after 3 bytes. The read gives both the 3 bytes and the
  // error, packed as kSystemError | EIO.
  SetReadFault(path.c_str(), 3, EIO);
  file = OpenFile(path.c_str(), error);
  got = ReadFile(file, buffer, 16);
  EXPECT_EQ(got.Count, 3u);
  EXPECT_EQ(got.Error, kSystemError | EIO);
  CloseFile(file);
  // Disarms the fault so later reads go through.
  SetReadFault(nullptr, 0, 0);
  // A read on an invalid handle gives no bytes.
  EXPECT_EQ(ReadFile(FileHandle(), buffer, 1).Count, 0u);
}

TEST_F(FileTest, CreateEmptiesTheFileButNeverTheKeptOne) {
  const std::string doc = dir_.Write("doc", "document");
  const std::string other = dir_.Write("other", "old contents");
  std::filesystem::create_hard_link(doc, dir_ / "hard");
  std::filesystem::create_symlink(doc, dir_ / "soft");
  ErrorCode error;
  FileHandle input = OpenFile(doc.c_str(), error);
  // The input is named as itself, through a hard link and through a symlink. Each resolves to the
  // open input, so CreateFile refuses with kSharingViolation and the input keeps its bytes.
  for (const std::string& alias : {doc, dir_ / "hard", dir_ / "soft"}) {
    FileHandle out = CreateFile(alias.c_str(), error, input);
    EXPECT_FALSE(out.IsValid()) << alias;
    EXPECT_EQ(error, kSharingViolation) << alias;
  }
  EXPECT_EQ(ReadWhole(doc), "document");

  // A different file is accepted and emptied at creation, before anything is written.
  FileHandle out = CreateFile(other.c_str(), error, input);
  ASSERT_TRUE(out.IsValid());
  EXPECT_EQ(ReadWhole(other), "");
  EXPECT_EQ(WriteFile(out, "abc", 3).Count, 3u);
  EXPECT_FALSE(SameFile(out, input));
  CloseFile(out);
  CloseFile(input);
  EXPECT_EQ(ReadWhole(other), "abc");

  EXPECT_FALSE(CreateFile(dir_.Path().c_str(), error).IsValid());
  EXPECT_EQ(error, kIsDirectory);
  EXPECT_FALSE(CreateFile((dir_ / "nodir/out").c_str(), error).IsValid());
  EXPECT_EQ(error, kPathNotFound);
}

TEST_F(FileTest, WritesStopOnlyWhenNoProgressIsPossible) {
  ErrorCode error;
  FileHandle out = CreateFile((dir_ / "out").c_str(), error);
  const std::string bytes(2048, 'w');
  // With a 1000-byte budget the 2048-byte write stops at 1000 and reports kDiskFull rather than
  // giving nothing.
  SetWriteBudget(1000);
  Transfer put = WriteFile(out, bytes.data(), bytes.size());
  EXPECT_EQ(put.Count, 1000u);
  EXPECT_EQ(put.Error, kDiskFull);
  // -1 lifts the budget; the remaining 1048 bytes complete the 2048.
  SetWriteBudget(-1);
  put = WriteFile(out, bytes.data(), 1048);
  EXPECT_EQ(put.Count, 1048u);
  EXPECT_EQ(put.Error, kNoError);
  CloseFile(out);
  EXPECT_EQ(ReadWhole(dir_ / "out").size(), 2048u);

  FileHandle full = CreateFile("/dev/full", error);
  ASSERT_TRUE(full.IsValid());
  // /dev/full takes nothing and reports ENOSPC, which maps to kDiskFull.
  put = WriteFile(full, "x", 1);
  EXPECT_EQ(put.Count, 0u);
  EXPECT_EQ(put.Error, kDiskFull);
  EXPECT_EQ(FileSize(full), -1);  // not a regular file: no known size
  CloseFile(full);
}

TEST_F(FileTest, SeekTellAndSize) {
  const std::string path = dir_.Write("doc", std::string(100, 'd'));
  ErrorCode error;
  FileHandle file = OpenFile(path.c_str(), error);
  EXPECT_EQ(FileSize(file), 100);
  EXPECT_EQ(SeekFile(file, 40, SeekFrom::Start).Offset, 40);
  EXPECT_EQ(SeekFile(file, 5, SeekFrom::Current).Offset, 45);
  EXPECT_EQ(TellFile(file).Offset, 45);
  EXPECT_EQ(SeekFile(file, -10, SeekFrom::End).Offset, 90);
  // A negative absolute offset fails with offset -1 and an error code, and the position stays at
  // 90.
  FilePosition bad = SeekFile(file, -1, SeekFrom::Start);
  EXPECT_EQ(bad.Offset, -1);
  EXPECT_NE(bad.Error, kNoError);
  EXPECT_EQ(TellFile(file).Offset, 90);
  CloseFile(file);
  // A closed handle has no size.
  EXPECT_EQ(FileSize(file), -1);
}

TEST_F(FileTest, CheckPathAndDelete) {
  const std::string path = dir_.Write("doc", "x");
  EXPECT_EQ(CheckPath(path.c_str()), PathKind::Readable);
  EXPECT_EQ(CheckPath(dir_.Path().c_str()), PathKind::Directory);
  EXPECT_EQ(CheckPath((dir_ / "missing").c_str()), PathKind::Missing);
  EXPECT_EQ(CheckPath(nullptr), PathKind::Missing);
  EXPECT_EQ(DeleteFile(path.c_str()), kNoError);
  // A second delete finds nothing to remove.
  EXPECT_EQ(DeleteFile(path.c_str()), kFileNotFound);
}

}  // namespace
}  // namespace platform
