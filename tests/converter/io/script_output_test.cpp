#include "converter/io/script_output.h"

#include "converter/io/file_positions.h"
#include "converter/session/status.h"
#include "tests/converter/io/io_fixture.h"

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
  EXPECT_EQ(Output(), std::string("\0\x7f<@128><@233><@255>a<<@233>>", 29));
}

TEST_F(IoTest, EscapeThatDoesNotFitFlushesFirstAndStaysWhole) {
  CreateOutput();
  PutRepeated('a', 2045);
  ASSERT_EQ(PutOutputChar(233), kOk);
  EXPECT_EQ(Output(), std::string(2045, 'a'));
  EXPECT_EQ(Io.OutPending, 6u);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), std::string(2045, 'a') + "<@233>");
}

TEST_F(IoTest, ShortWriteKeepsOnlyTheUnwrittenRestPending) {
  CreateOutput();
  const std::string bytes = Pattern(2048);
  for (char byte : bytes) PutRawByte(static_cast<std::uint8_t>(byte));
  platform::SetWriteBudget(1000);
  EXPECT_EQ(FlushOutput(), kShortWrite);
  EXPECT_EQ(Output(), bytes.substr(0, 1000));
  EXPECT_EQ(Io.OutPending, 1048u);
  platform::SetWriteBudget(-1);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), bytes);
}

TEST_F(IoTest, EscapeAgainstAFailingFlushStoresNothing) {
  CreateOutput();
  PutRepeated('a', 2045);
  platform::SetWriteBudget(0);
  EXPECT_EQ(PutOutputChar(200), kShortWrite);
  EXPECT_EQ(Io.OutPending, 2045u);
  PutRepeated('b', 3);
  EXPECT_EQ(PutRawByte('c'), kShortWrite);  // the buffer is full and cannot go out
  platform::SetWriteBudget(-1);
  EXPECT_EQ(PutOutputChar(200), kOk);
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), std::string(2045, 'a') + "bbb<@200>");
}

TEST_F(IoTest, SeekOnTheOutputFlushesAndClamps) {
  CreateOutput();
  PutOutputString("abcdef");
  std::int64_t position = 0;
  EXPECT_EQ(TellFile(Io.OutputHandle, position), kOk);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(SeekFile(Io.OutputHandle, 2), kOk);
  EXPECT_EQ(Output(), "abcdef");
  PutOutputString("XY");
  EXPECT_EQ(SeekFile(Io.OutputHandle, 100), kOk);  // beyond the size: at its end
  TellFile(Io.OutputHandle, position);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(Output(), "abXYef");
  EXPECT_EQ(SeekFile(Io.OutputHandle, -3), kOk);  // below 0: at the start
  PutOutputString("Z");
  FlushOutput();
  EXPECT_EQ(Output(), "ZbXYef");

  platform::SetWriteBudget(0);
  PutOutputString("q");
  EXPECT_EQ(SeekFile(Io.OutputHandle, 0), kShortWrite);
}

TEST_F(IoTest, FullDeviceGivesShortWrite) {
  platform::ErrorCode error;
  Io.OutputHandle = platform::CreateFile("/dev/full", error);
  ASSERT_TRUE(Io.OutputHandle.IsValid());
  PutOutputString("text");
  EXPECT_EQ(FlushOutput(), kShortWrite);
  EXPECT_EQ(Io.OutPending, 4u);
}

TEST_F(IoTest, DiscardTakesBackPendingBytesOrCutsTheFile) {
  CreateOutput();
  PutOutputString("keep");
  PutOutputString("drop");
  EXPECT_EQ(DiscardOutputFrom(4), kOk);  // all still pending
  EXPECT_EQ(Io.OutPending, 4u);
  EXPECT_EQ(DiscardOutputFrom(9), kOk);  // nothing written since
  EXPECT_EQ(FlushOutput(), kOk);
  PutOutputString("gone");
  EXPECT_EQ(FlushOutput(), kOk);
  PutOutputString("too");
  EXPECT_EQ(DiscardOutputFrom(4), kOk);  // partly in the file
  EXPECT_EQ(Io.OutPending, 0u);
  PutOutputString("!");
  EXPECT_EQ(FlushOutput(), kOk);
  EXPECT_EQ(Output(), "keep!");
}

}  // namespace
}  // namespace sg2prs
