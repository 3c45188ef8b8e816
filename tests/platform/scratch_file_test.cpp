/*
 * Tests ScratchFile, a file that keeps no name in the folder and can be written, rewound and read
 * back. TMPDIR points at a fresh scratch directory for each test, so an empty directory shows that
 * no name was left. The counters from GetFileStats show that small records travel in whole blocks.
 * SetWriteBudget makes writes fail as they would on a full disk, and each test resets it with -1
 * before its expectations run.
 */
#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

class ScratchFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer from getenv may not stay valid once setenv runs, so its text is copied into
    // saved_ first.
    const char* old = std::getenv("TMPDIR");
    // An unset TMPDIR is told apart from an empty one, so that TearDown can unset it rather than
    // set it to "".
    hadTmpdir_ = old != nullptr;
    saved_ = old ? old : "";
    ::setenv("TMPDIR", tmp_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_)
      ::setenv("TMPDIR", saved_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  bool DirectoryEmpty() const { return std::filesystem::is_empty(tmp_.Path()); }

  // The scratch directory exists before SetUp runs, so TMPDIR always names a real folder.
  testing_support::ScratchDirectory tmp_;
  std::string saved_;
  bool hadTmpdir_ = false;
};

TEST_F(ScratchFileTest, WritesAndReadsBackWithoutAName) {
  ScratchFile file("OST");
  EXPECT_FALSE(file.IsOpen());
  // A closed file refuses writes instead of buffering them.
  EXPECT_FALSE(file.WriteAll("x", 1));
  ASSERT_TRUE(file.Create());
  // The directory is checked straight after Create, so the name must be removed as the file is
  // made, not at Close.
  EXPECT_TRUE(DirectoryEmpty()) << "the name is gone at once";
  ASSERT_TRUE(file.WriteAll("abcdef", 6));
  ASSERT_TRUE(file.Rewind());
  char bytes[4] = {};
  ASSERT_TRUE(file.ReadExact(bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  // Six bytes were written and four read, so a read of four finds only two and fails rather than
  // returning a short count.
  EXPECT_FALSE(file.ReadExact(bytes, 4)) << "only two bytes are left";

  ASSERT_TRUE(file.Create());  // a new, empty file in place of the old
  ASSERT_TRUE(file.Rewind());
  EXPECT_FALSE(file.ReadExact(bytes, 1));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // Rewind also fails on a closed file.
  EXPECT_FALSE(file.Rewind());
  EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(ScratchFileTest, SmallRecordsGoThroughBlocks) {
  // Records of 5 bytes, as many as fill several blocks and a part of one.
  constexpr std::size_t kRecords = 3 * ScratchFile::kBlockSize / 5 + 7;
  // kRecords * 5 is 3 * kBlockSize rounded down to a multiple of 5, plus 35 bytes, so the division
  // gives 3 full blocks and kMostCalls is 5, leaving room for the partial block and one more call.
  constexpr std::uint64_t kMostCalls = kRecords * 5 / ScratchFile::kBlockSize + 2;
  ScratchFile file("OST");
  ASSERT_TRUE(file.Create());
  // The counters are shared by the whole process, so each check compares against a snapshot.
  const std::uint64_t writesBefore = GetFileStats().Writes;
  for (std::size_t i = 0; i < kRecords; ++i) {
    // Bytes 0 and 1 hold the low 16 bits of i, which is why the read side compares with i &
    // 0xFFFF.
    const unsigned char record[5] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8), 1, 2, 3};
    ASSERT_TRUE(file.WriteAll(record, sizeof record));
  }
  // The second pass shows that Rewind after reading to the end makes the same bytes readable
  // again.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(file.Rewind());
    if (pass == 0) {
      // This check follows the first Rewind, so any write of the last partial block made by that
      // Rewind is counted as well.
      EXPECT_LE(GetFileStats().Writes - writesBefore, kMostCalls) << "one write per block";
    }
    const std::uint64_t before = GetFileStats().Reads;
    for (std::size_t i = 0; i < kRecords; ++i) {
      unsigned char record[5] = {};
      ASSERT_TRUE(file.ReadExact(record, sizeof record)) << i;
      ASSERT_EQ(record[0] | record[1] << 8, static_cast<int>(i & 0xFFFF));
      ASSERT_EQ(record[4], 3);
    }
    unsigned char extra = 0;
    EXPECT_FALSE(file.ReadExact(&extra, 1)) << "the file has ended";
    // The count includes the failing read at the end of the file.
    EXPECT_LE(GetFileStats().Reads - before, kMostCalls) << "one read per block, and one at the end";
  }
}

TEST_F(ScratchFileTest, AWriteAfterReadsFollowsTheLastByteRead) {
  ScratchFile file("OST");
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(file.WriteAll("abcdefgh", 8));
  ASSERT_TRUE(file.Rewind());
  char bytes[8] = {};
  // The block now holds all eight bytes while the caller has consumed three, so the write below
  // must go after byte 3, not after byte 8.
  ASSERT_TRUE(file.ReadExact(bytes, 3));  // the block holds all eight
  ASSERT_TRUE(file.WriteAll("XY", 2));
  ASSERT_TRUE(file.ReadExact(bytes, 3));
  EXPECT_EQ(std::string(bytes, 3), "fgh");
  ASSERT_TRUE(file.Rewind());
  ASSERT_TRUE(file.ReadExact(bytes, 8));
  // The write replaced d and e in place, and the three reads continued after it.
  EXPECT_EQ(std::string(bytes, 8), "abcXYfgh");

  // A read larger than a block goes past the block in one piece.
  std::string large(2 * ScratchFile::kBlockSize + 3, 'z');
  // After eight bytes are read the position is at the end, so the large string is appended.
  ASSERT_TRUE(file.WriteAll(large.data(), large.size()));
  ASSERT_TRUE(file.Rewind());
  // Two bytes are read first, so the next read starts inside the buffered block and then runs on
  // for more than two blocks.
  ASSERT_TRUE(file.ReadExact(bytes, 2));
  std::string back(large.size() + 6, '\0');
  ASSERT_TRUE(file.ReadExact(back.data(), back.size()));
  EXPECT_EQ(back, "cXYfgh" + large);
}

TEST_F(ScratchFileTest, AWriteThatCannotReachTheFileIsReported) {
  ScratchFile file("OST");
  ASSERT_TRUE(file.Create());
  // Only three of the six bytes can reach the file.
  SetWriteBudget(3);  // as on a disk with three bytes left
  const bool taken = file.WriteAll("abcdef", 6);
  const bool rewound = file.Rewind();
  SetWriteBudget(-1);
  // The write may be held in the buffer and succeed, so the test only requires that the write or
  // the Rewind that flushes it fails.
  EXPECT_FALSE(taken && rewound) << "the short write shows by the rewind at the latest";
  EXPECT_EQ(file.Error(), kDiskFull) << "the reason stays for the message";

  ASSERT_TRUE(file.Create());
  // Create clears the error left by the failure before.
  EXPECT_EQ(file.Error(), kNoError);
  SetWriteBudget(0);
  std::string large(ScratchFile::kBlockSize + 1, 'z');
  // A write larger than a block goes straight to the file, so the budget of zero fails it at once.
  EXPECT_FALSE(file.WriteAll(large.data(), large.size())) << "a write of more than a block fails at once";
  SetWriteBudget(-1);
  file.Close();
  // Close keeps the recorded error.
  EXPECT_EQ(file.Error(), kDiskFull);
}

// TearDown restores TMPDIR after this test points it at a folder that does not exist.
TEST_F(ScratchFileTest, CreateFailsWithoutATemporaryDirectory) {
  ::setenv("TMPDIR", (tmp_.Path() / "missing").c_str(), 1);
  ScratchFile file("OST");
  EXPECT_FALSE(file.Create());
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
}  // namespace platform
