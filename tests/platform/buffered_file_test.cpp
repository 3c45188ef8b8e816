/*
 * Checks BufferedFile, which reads and writes a file through a buffer. Opens refuse directories,
 * missing paths and a null name. Reads give every byte across refills while Position counts them,
 * and a FIFO or socket reports a size of -1. Writes reach the file, or report a full device by
 * failing the write, the flush and the close. One object is reopened several times after Close,
 * and each test gets a fresh scratch directory from the fixture.
 */
#include "platform/buffered_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace {

// dir_ / name builds a path in the scratch directory, and dir_.Write puts a file there and returns
// its path.
class BufferedFileTest : public ::testing::Test {
 protected:
  testing_support::ScratchDirectory dir_;
};

// A path through a missing directory fails both opens, as does the directory itself; after every
// failed open the object stays closed.
TEST_F(BufferedFileTest, RefusesWhatIsNoFileToRead) {
  platform::BufferedFile file;
  EXPECT_FALSE(file.OpenForReading(dir_.Path().c_str()));
  EXPECT_FALSE(file.OpenForReading((dir_ / "missing").c_str()));
  EXPECT_FALSE(file.OpenForReading((dir_ / "no/such").c_str()));
  EXPECT_FALSE(file.OpenForReading(nullptr));
  EXPECT_FALSE(file.CreateForWriting(dir_.Path().c_str()));
  EXPECT_FALSE(file.CreateForWriting((dir_ / "no/such").c_str()));
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(BufferedFileTest, ReadsEveryByteAcrossRefillsAndCountsPosition) {
  std::vector<unsigned char> bytes(40000);
  // Byte i holds i*7 truncated to a byte, so a byte read twice or skipped shows in the final
  // comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  std::string path = dir_.Write("a", std::string(bytes.begin(), bytes.end()));
  platform::BufferedFile file;
  ASSERT_TRUE(file.OpenForReading(path.c_str()));
  EXPECT_EQ(file.Size(), 40000);
  EXPECT_EQ(file.Position(), 0);
  // One block read stops at offset 16383, and single-byte reads carry on from there to the end.
  std::vector<unsigned char> got(16383);
  ASSERT_EQ(file.Read(got.data(), got.size()), got.size());
  EXPECT_EQ(file.Position(), 16383);
  for (size_t i = 16383; i < bytes.size(); ++i) {
    int b = file.ReadByte();
    got.push_back(static_cast<unsigned char>(b));
    // The index is streamed on failure, to tell which byte came back as -1.
    ASSERT_GE(b, 0) << i;
  }
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(file.Position(), 40000);
  // At the end ReadByte gives -1 and Read gives 0, and neither sets the error.
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.Read(got.data(), 4), 0u);
  EXPECT_FALSE(file.HasError());
  EXPECT_TRUE(file.Close());
}

TEST_F(BufferedFileTest, FifoHasNoSize) {
  std::string path = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Held open read-write, so that the reader's open does not wait for a writer.
  int keep = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(keep, 0);
  ASSERT_EQ(::write(keep, "xy", 2), 2);
  platform::BufferedFile file;
  ASSERT_TRUE(file.OpenForReading(path.c_str()));
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.ReadByte(), 'x');
  EXPECT_EQ(file.ReadByte(), 'y');
  ::close(keep);
}

// A socket of the process named through /proc (/dev/stdin on a socket) is
// read through a copy of its descriptor, which the close closes.
TEST_F(BufferedFileTest, AnOwnSocketNamedThroughProcIsRead) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ASSERT_EQ(::write(ends[1], "ab", 2), 2);
  ::close(ends[1]);
  platform::BufferedFile file;
  ASSERT_TRUE(file.OpenForReading(("/dev/fd/" + std::to_string(ends[0])).c_str()));
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.ReadByte(), 'a');
  EXPECT_EQ(file.ReadByte(), 'b');
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_FALSE(file.HasError());
  EXPECT_TRUE(file.Close());
  // Close closed only the copy: fcntl still finds the socket's own descriptor open.
  EXPECT_GE(::fcntl(ends[0], F_GETFD), 0);
  ::close(ends[0]);
}

TEST_F(BufferedFileTest, WritesThroughAndReportsAFullDevice) {
  std::string path = dir_ / "out";
  platform::BufferedFile file;
  ASSERT_TRUE(file.CreateForWriting(path.c_str()));
  // 20000 single bytes must all reach the file by Close, however often the buffer fills.
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(file.WriteByte(static_cast<unsigned char>(i)));
  EXPECT_EQ(file.Position(), 20000);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(std::filesystem::file_size(path), 20000u);

  ASSERT_TRUE(file.CreateForWriting("/dev/full"));
  bool ok = true;
  int written = 0;
  while (ok && written < 100000) ok = file.WriteByte('a'), ++written;
  EXPECT_FALSE(ok);
  EXPECT_LT(written, 100000);
  EXPECT_FALSE(file.WriteByte('a'));
  EXPECT_TRUE(file.HasError());
  EXPECT_FALSE(file.Close());

  // Blocks across the buffer's end, between single bytes.
  std::string expected;
  std::string block(7000, 0);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(file.CreateForWriting(path.c_str()));
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(file.Write(reinterpret_cast<const unsigned char*>(block.data()), block.size()));
    ASSERT_TRUE(file.WriteByte('z'));
    // Five rounds of 7000 + 1 bytes make 35005 expected bytes, compared with the file after Close.
    expected += block + "z";
  }
  // A zero-length write with a null pointer succeeds and moves nothing.
  EXPECT_TRUE(file.Write(nullptr, 0));
  EXPECT_EQ(file.Position(), static_cast<int64_t>(expected.size()));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(testing_support::ReadWhole(path), expected);
  ASSERT_TRUE(file.CreateForWriting("/dev/full"));
  ok = true;
  // Whole blocks on /dev/full fail within 100 tries, and afterwards even a one-byte write is
  // refused.
  for (written = 0; ok && written < 100; ++written) {
    ok = file.Write(reinterpret_cast<const unsigned char*>(block.data()), block.size());
  }
  EXPECT_FALSE(ok);
  EXPECT_FALSE(file.Write(reinterpret_cast<const unsigned char*>("a"), 1));
  EXPECT_FALSE(file.Close());

  ASSERT_TRUE(file.CreateForWriting("/dev/full"));
  // One byte fits in the buffer and is accepted; only the explicit Flush meets the full device,
  // and Close reports that failure again.
  EXPECT_TRUE(file.WriteByte('a'));
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(file.Close());
}

}  // namespace
