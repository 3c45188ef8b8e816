/*
 * Tests TemporaryFile, a file made under TMPDIR with a given prefix and owner-only permissions.
 * Its name is removed on Close, on a failed copy and on destruction, or earlier on request. The
 * fixture points TMPDIR at tmp_ with a trailing slash and keeps source files in files_, so tmp_
 * holds only temporary files and TmpIsEmpty shows that none were left. TearDown compares opens
 * with closes since SetUp, so any handle left open fails the test.
 */
#include "platform/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using testing_support::ReadWhole;
using testing_support::ScratchDirectory;

class TemporaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    saved_ = old ? old : "";
    hadTmpdir_ = old != nullptr;
    ::setenv("TMPDIR", (tmp_.Path().string() + "/").c_str(), 1);
    before_ = GetFileStats();
  }
  void TearDown() override {
    if (hadTmpdir_)
      ::setenv("TMPDIR", saved_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    const FileStats after = GetFileStats();
    // This counts the handles from OpenFile and CloseFile as well as the temporary files.
    EXPECT_EQ(after.Opens - before_.Opens, after.Closes - before_.Closes);
  }
  bool TmpIsEmpty() const { return std::filesystem::is_empty(tmp_.Path()); }

  ScratchDirectory tmp_, files_;
  std::string saved_;
  bool hadTmpdir_ = false;
  FileStats before_{};
};

TEST_F(TemporaryFileTest, MadeInTmpdirWithThePrefixPrivateAndGoneAfterClose) {
  EXPECT_EQ(TemporaryDirectory(), tmp_.Path().string());
  ErrorCode error;
  TemporaryFile file = TemporaryFile::Create("OSE", error);
  ASSERT_EQ(error, kNoError);
  ASSERT_TRUE(file.IsOpen());
  const std::filesystem::path path = file.Path();
  EXPECT_EQ(path.parent_path(), tmp_.Path());
  EXPECT_EQ(path.filename().string().substr(0, 3), "OSE");
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask keeps only the permission bits, which must be read and write for the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const std::string source = files_.Write("map", "mapping bytes and junk");
  FileHandle input = OpenFile(source.c_str(), error);
  // The count bounds the copy; a second copy replaces the first, from the
  // source's start.
  EXPECT_EQ(file.CopyFrom(input, 1000), kNoError);
  EXPECT_EQ(ReadWhole(path), "mapping bytes and junk");
  // The first copy read the source to its end, yet the second takes the first 13 bytes from its
  // start and replaces the file's contents rather than appending.
  EXPECT_EQ(file.CopyFrom(input, 13), kNoError);
  EXPECT_EQ(ReadWhole(path), "mapping bytes");
  CloseFile(input);
  TemporaryFile moved = std::move(file);
  // The object that was moved from is left closed.
  EXPECT_FALSE(file.IsOpen());
  moved.Close();
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(TemporaryFileTest, GoneAfterAFailedCopyAndWhenDestroyed) {
  ErrorCode error;
  TemporaryFile file = TemporaryFile::Create("OSE", error);
  FileHandle input = OpenFile(files_.Write("map", std::string(5000, 'm')).c_str(), error);
  // The budget lets 3000 of the 5000 bytes through.
  SetWriteBudget(3000);  // the folder fills up half way
  EXPECT_EQ(file.CopyFrom(input, 5000), kDiskFull);
  SetWriteBudget(-1);
  CloseFile(input);
  // The failed copy closed the file and removed its name.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(TmpIsEmpty());
  {
    TemporaryFile scoped = TemporaryFile::Create("OSE", error);
    EXPECT_FALSE(TmpIsEmpty());
  }
  EXPECT_TRUE(TmpIsEmpty());
}

// A source that gives its bytes once is copied to its end, however its
// writer cuts them; a failed read or write says which it was, and leaves no
// file.
TEST_F(TemporaryFileTest, ACopyToTheEndOfAFifoAndItsFailures) {
  const std::string fifo = (files_.Path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string sent;
  // Numbered lines make any lost or reordered piece show in the comparison.
  for (int i = 0; sent.size() < 200000; ++i) sent += "piece " + std::to_string(i) + "\n";
  // Opening a fifo waits until both ends are open, so this thread and the OpenFile below meet.
  // Each 1000-byte piece is flushed, so the copy sees many short reads.
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    for (std::size_t at = 0; at < sent.size(); at += 1000)
      out.write(sent.data() + at, static_cast<std::streamsize>(std::min<std::size_t>(1000, sent.size() - at))).flush();
  });
  ErrorCode error;
  FileHandle input = OpenFile(fifo.c_str(), error);
  TemporaryFile copy = TemporaryFile::Create("OSD", error);
  // The flag is set to true first, so the test shows that CopyToEnd clears it.
  bool readFailed = true;
  EXPECT_EQ(copy.CopyToEnd(input, readFailed), kNoError);
  writer.join();
  CloseFile(input);
  EXPECT_FALSE(readFailed);
  // The texts are compared inside EXPECT_TRUE so that a failure does not print 200000 bytes.
  EXPECT_TRUE(ReadWhole(copy.OpenPath()) == sent) << "the copy differs";
  copy.Close();

  const std::string source = files_.Write("source", std::string(200000, 's'));
  // Reads of this source are set to fail with EIO at 100000 bytes.
  SetReadFault(source.c_str(), 100000, EIO);
  input = OpenFile(source.c_str(), error);
  copy = TemporaryFile::Create("OSD", error);
  EXPECT_EQ(copy.CopyToEnd(input, readFailed), MapErrno(EIO));
  // The flag marks the failure as one of reading, not of writing.
  EXPECT_TRUE(readFailed);
  EXPECT_FALSE(copy.IsOpen());
  SetReadFault(nullptr, 0, 0);
  CloseFile(input);

  input = OpenFile(source.c_str(), error);
  copy = TemporaryFile::Create("OSD", error);
  SetWriteBudget(100000);
  // The write budget runs out half way, so this failure is reported as one of writing, with the
  // flag false.
  EXPECT_EQ(copy.CopyToEnd(input, readFailed), kDiskFull);
  SetWriteBudget(-1);
  EXPECT_FALSE(readFailed);
  EXPECT_FALSE(copy.IsOpen());
  CloseFile(input);
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(TemporaryFileTest, NameCanGoAtOnceWhileTheFileStaysOpen) {
  ErrorCode error;
  TemporaryFile file = TemporaryFile::Create("OST", error);
  // The name is removed while the handle stays open for reading and writing.
  file.RemoveName();
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(WriteFile(file.Handle(), "row", 3).Count, 3u);
  EXPECT_EQ(SeekFile(file.Handle(), 0, SeekFrom::Start).Offset, 0);
  char back[3];
  EXPECT_EQ(ReadFile(file.Handle(), back, 3).Count, 3u);
  // A reader that takes a name still finds the file.
  EXPECT_EQ(ReadWhole(file.OpenPath()), "row");
}

// A file that a reader opens again by name loses its own name before it is
// written, where the descriptor's name reaches it: nothing is left to find
// in the folder from then on.
TEST_F(TemporaryFileTest, AFileReadAgainByNameCanLoseItsNameFirst) {
  ErrorCode error;
  TemporaryFile file = TemporaryFile::Create("OSE", error);
  const std::string named = file.Path();
  // The name is removed only where the file can be opened again through its descriptor's path,
  // which the next line requires to exist.
  file.RemoveNameIfReopenable();
  // rfind from position 0 tests whether OpenPath starts with that prefix.
  ASSERT_EQ(file.OpenPath().rfind("/proc/self/fd/", 0), 0u) << "this machine has no /proc";
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_EQ(WriteFile(file.Handle(), "copy", 4).Count, 4u);
  EXPECT_EQ(ReadWhole(file.OpenPath()), "copy");
  file.Close();
  // The name taken before it was removed stays gone after Close.
  EXPECT_FALSE(std::filesystem::exists(named));
}

TEST_F(TemporaryFileTest, MissingDirectoryFailsWithItsCode) {
  ::setenv("TMPDIR", (tmp_ / "gone").c_str(), 1);
  ErrorCode error = kNoError;
  int systemError = 0;
  TemporaryFile file = TemporaryFile::Create("OSE", error, &systemError);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(error, kPathNotFound);
  // The optional out-parameter receives the raw errno beside the mapped code.
  EXPECT_EQ(systemError, ENOENT);
}

}  // namespace
}  // namespace platform
