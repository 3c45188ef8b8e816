/*
 * Tests the buffered output of the script. Raw bytes and characters gather in a buffer of kBlock
 * bytes, bytes from 128 up go out as a six-byte escape, and FlushOutput writes the buffer to the
 * output file. SetWriteBudget limits the device so that writes fall short, and the tests check
 * what stays pending after each failure, that a seek flushes first, and how DiscardOutputFrom
 * takes back pending bytes or cuts the file.
 */
#include "converter/io/script_output.h"

#include <random>
#include <string>

#include "converter/io/file_positions.h"
#include "converter/session/status.h"
#include "platform/test_hooks.h"
#include "tests/converter/io/io_fixture.h"
#include "tests/support/case_counts.h"

namespace sg2prs {
namespace {

void PutRepeated(char byte, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(PutRawByte(static_cast<std::uint8_t>(byte)), kOk);
}

TEST_F(IoTest, BytesFrom128AreEscapedWithThreeDigits) {
  CreateOutput();
  for (int byte : {0, 127, 128, 233, 255, int('a')}) ASSERT_EQ(PutOutputChar(static_cast<std::uint8_t>(byte)), kOk);
  EXPECT_EQ(PutOutputString("<\xE9>"), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  // Bytes 0 and 127 go out as they are, and the string's '<' is not escaped. The length is 2 raw
  // bytes, plus three escapes of 6, plus 'a', plus 8 for the string: 29.
  EXPECT_EQ(Output(), std::string("\0\x7f<@128><@233><@255>a<<@233>>", 29));
}

TEST_F(IoTest, EscapeThatDoesNotFitFlushesFirstAndStaysWhole) {
  CreateOutput();
  // This leaves 3 free bytes, fewer than the 6 of an escape.
  PutRepeated('a', kBlock - 3);
  ASSERT_EQ(PutOutputChar(233), kOk);
  EXPECT_EQ(Output(), std::string(kBlock - 3, 'a'));
  // The 'a's went out in a flush, and only the escape is pending.
  EXPECT_EQ(Io.OutPending, 6u);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), std::string(kBlock - 3, 'a') + "<@233>");
}

TEST_F(IoTest, ShortWriteKeepsOnlyTheUnwrittenRestPending) {
  CreateOutput();
  const std::string bytes = Pattern(kBlock);
  for (char byte : bytes) ASSERT_EQ(PutRawByte(static_cast<std::uint8_t>(byte)), kOk);
  platform::SetWriteBudget(1000);
  EXPECT_EQ(FlushOutput(), kShortWrite);
  EXPECT_EQ(Output(), bytes.substr(0, 1000));
  // Of the full buffer, 1000 bytes reached the file; the rest stays pending for the next flush.
  EXPECT_EQ(Io.OutPending, kBlock - 1000);
  platform::SetWriteBudget(-1);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), bytes);
}

TEST_F(IoTest, EscapeAgainstAFailingFlushStoresNothing) {
  CreateOutput();
  PutRepeated('a', kBlock - 3);
  platform::SetWriteBudget(0);
  // The flush the escape needs fails, so the escape is not stored and the pending count is
  // unchanged.
  EXPECT_EQ(PutOutputChar(200), kShortWrite);
  EXPECT_EQ(Io.OutPending, kBlock - 3);
  // These 3 bytes fit without a flush and fill the buffer exactly.
  PutRepeated('b', 3);
  EXPECT_EQ(PutRawByte('c'), kShortWrite);  // the buffer is full and cannot go out
  platform::SetWriteBudget(-1);
  EXPECT_EQ(PutOutputChar(200), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), std::string(kBlock - 3, 'a') + "bbb<@200>");
}

// A text goes out as its bytes do one by one through PutOutputChar, which
// stops at the first failure: random texts (bytes to escape among them, as
// single bytes and in runs), written after random amounts already pending
// and against random budgets of the device, leave the same file, the same
// pending bytes and the same status. 400 texts, and in the sanitizer build
// the first 100, which reach every line and branch of the output that the
// 400 reach.
TEST_F(IoTest, ATextGoesOutAsItsBytesOneByOne) {
  const int cases = testing_support::CaseCount(400, 100);
  std::mt19937 random(11);
  struct Outcome {
    Status status;
    std::string file, pending;
    bool operator==(const Outcome&) const = default;
  };
  int failed = 0, escaped = 0;
  for (int c = 0; c < cases; ++c) {
    std::string text(random() % (3 * kBlock), 'a');
    const int escapes = int(random() % 4);  // none, few, many, runs
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Mode 1 makes about one byte in 500 high, mode 2 about one in 5, and mode 3 every byte in
      // the first 37 of each 111.
      const bool high = escapes == 1   ? random() % 500 == 0
                        : escapes == 2 ? random() % 5 == 0
                                       : escapes == 3 && (i / 37) % 3 == 0;
      // Low bytes are 1 to 127 and high ones 128 to 255.
      text[i] = static_cast<char>(high ? 128 + random() % 128 : 1 + random() % 127);
    }
    const std::size_t before = random() % (kBlock + 52);
    // One case in three gets a budget of under about four blocks; the others get -1, which lifts
    // the limit.
    const std::int64_t budget = random() % 3 == 0 ? std::int64_t(random() % (4 * kBlock + 800)) : -1;
    Outcome outcomes[2];
    for (int fast = 0; fast < 2; ++fast) {
      const std::string path = dir_ / ("out" + std::to_string(fast) + ".txt");
      platform::ErrorCode error;
      Io.OutputHandle = platform::CreateFile(path.c_str(), error);
      ASSERT_TRUE(Io.OutputHandle.IsValid());
      Io.OutputOffset = 0;
      Io.OutPending = 0;
      // Up to a block and 51 digits are already pending, so the text meets a full buffer at varied
      // places.
      for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(PutRawByte(static_cast<std::uint8_t>('0' + i % 10)), kOk);
      platform::SetWriteBudget(budget);
      Status status = kOk;
      if (fast) {
        status = PutOutputText(text);
      } else {
        for (char byte : text)
          if ((status = PutOutputChar(static_cast<std::uint8_t>(byte))) != kOk) break;
      }
      platform::SetWriteBudget(-1);
      outcomes[fast] = {status, testing_support::ReadWhole(path),
                        std::string(reinterpret_cast<const char*>(Io.OutBuffer), Io.OutPending)};
      platform::CloseFile(Io.OutputHandle);
    }
    // The status, the file and the pending bytes must all match between the two ways of writing.
    ASSERT_TRUE(outcomes[0] == outcomes[1]) << "case " << c;
    failed += outcomes[0].status != kOk;
    escaped += escapes != 0;
  }
  // These counts check that the random cases do reach failed writes and escapes.
  EXPECT_GT(failed, cases / 20);
  EXPECT_GT(escaped, cases / 2);
  Io.OutPending = 0;
}

TEST_F(IoTest, SeekOnTheOutputFlushesAndClamps) {
  CreateOutput();
  ASSERT_EQ(PutOutputString("abcdef"), kOk);
  std::int64_t position = 0;
  EXPECT_EQ(TellFile(Io.OutputHandle, position), kOk);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(SeekFile(Io.OutputHandle, 2), kOk);
  EXPECT_EQ(Output(), "abcdef");
  ASSERT_EQ(PutOutputString("XY"), kOk);
  EXPECT_EQ(SeekFile(Io.OutputHandle, 100), kOk);  // beyond the size: at its end
  EXPECT_EQ(TellFile(Io.OutputHandle, position), kOk);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(Output(), "abXYef");
  EXPECT_EQ(SeekFile(Io.OutputHandle, -3), kOk);  // below 0: at the start
  ASSERT_EQ(PutOutputString("Z"), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), "ZbXYef");

  platform::SetWriteBudget(0);
  ASSERT_EQ(PutOutputString("q"), kOk);
  // The seek must flush the pending 'q' first; with no budget that flush fails, and the seek
  // reports it.
  EXPECT_EQ(SeekFile(Io.OutputHandle, 0), kShortWrite);
}

TEST_F(IoTest, FullDeviceGivesShortWrite) {
  platform::ErrorCode error;
  Io.OutputHandle = platform::CreateFile("/dev/full", error);
  ASSERT_TRUE(Io.OutputHandle.IsValid());
  ASSERT_EQ(PutOutputString("text"), kOk);
  EXPECT_EQ(FlushOutput(), kShortWrite);
  // Nothing reached the device, so all 4 bytes stay pending.
  EXPECT_EQ(Io.OutPending, 4u);
}

TEST_F(IoTest, DiscardTakesBackPendingBytesOrCutsTheFile) {
  CreateOutput();
  ASSERT_EQ(PutOutputString("keep"), kOk);
  ASSERT_EQ(PutOutputString("drop"), kOk);
  EXPECT_EQ(DiscardOutputFrom(4), kOk);  // all still pending
  EXPECT_EQ(Io.OutPending, 4u);
  // Only 8 bytes were put, so offset 9 takes nothing back.
  EXPECT_EQ(DiscardOutputFrom(9), kOk);  // nothing written since
  EXPECT_EQ(FlushOutput(), kOk);
  ASSERT_EQ(PutOutputString("gone"), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  ASSERT_EQ(PutOutputString("too"), kOk);
  // The file holds 'keepgone' and 'too' is pending; the file is cut to 4 bytes and the pending
  // bytes are dropped.
  EXPECT_EQ(DiscardOutputFrom(4), kOk);  // partly in the file
  EXPECT_EQ(Io.OutPending, 0u);
  ASSERT_EQ(PutOutputString("!"), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), "keep!");
}

}  // namespace
}  // namespace sg2prs
