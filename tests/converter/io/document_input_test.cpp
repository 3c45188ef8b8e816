#include "converter/io/document_input.h"

#include <cerrno>

#include "converter/io/file_positions.h"
#include "converter/session/status.h"
#include "tests/converter/io/io_fixture.h"

namespace sg2prs {
namespace {

// Reads `count` bytes, failing the test at the first status that is not 0.
std::string ReadBytes(std::size_t count) {
  std::string bytes;
  std::uint8_t byte;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t status = ReadInputByte(byte);
    EXPECT_EQ(status, kOk) << "at byte " << i;
    if (status != kOk) break;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

std::uint32_t NextStatus() {
  std::uint8_t byte;
  return ReadInputByte(byte);
}

int NextByte() {
  std::uint8_t byte;
  return ReadInputByte(byte) == kOk ? byte : -1;
}

TEST_F(IoTest, DocumentIsReadWholeThenEndsWith42) {
  for (std::size_t size : {0u, 2047u, 2048u, 2049u, 5000u}) {
    SCOPED_TRACE(size);
    TearDown();
    SetUp();
    const std::string bytes = Pattern(size);
    OpenDocument(bytes);
    ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
    EXPECT_EQ(ReadBytes(size), bytes);
    EXPECT_EQ(NextStatus(), kEndOfInput);
    EXPECT_EQ(NextStatus(), kEndOfInput);
  }
}

TEST_F(IoTest, EntityTextIsReadInBlocksThenTheDocumentGoesOn) {
  const std::string document = Pattern(5000);
  const std::string entity = Pattern(3000, 7);
  OpenDocument(document);
  PushFileInput(Io.InputHandle);
  std::string seen = ReadBytes(10);
  ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), 3000), kOk);
  seen += ReadBytes(3000 + 4990);
  EXPECT_EQ(seen, document.substr(0, 10) + entity + document.substr(10));
  EXPECT_EQ(NextStatus(), kEndOfInput);
}

TEST_F(IoTest, UnreadStepsBackAcrossBlocksAndStaysInItsSource) {
  const std::string document = Pattern(5000);
  OpenDocument(document);
  PushFileInput(Io.InputHandle);
  ReadBytes(2049);  // the second block was just read
  UnreadInputByte();
  UnreadInputByte();  // back into the first block
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[2047]));

  // Inside a long entity text, an unread right after its refill stays in the
  // text: the entity is not lost.
  const std::string entity = Pattern(3000, 9);
  PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), 3000);
  ReadBytes(2049);
  UnreadInputByte();
  UnreadInputByte();
  EXPECT_EQ(Io.SourceTop, 2);
  EXPECT_EQ(ReadBytes(953), entity.substr(2047));
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[2048]));
}

TEST_F(IoTest, SourceReadsStopAtTheEndOfAnEntityText) {
  OpenDocument("doc");
  PushFileInput(Io.InputHandle);
  const std::uint8_t text[] = {'e', 'n'};
  PushMemoryInput(text, 2);
  const InputMark start = MarkInput();
  std::uint8_t byte = 0;
  EXPECT_EQ(ReadSourceByte(byte), kOk);
  EXPECT_EQ(ReadSourceByte(byte), kOk);
  EXPECT_EQ(ReadSourceByte(byte), kEndOfSource);
  EXPECT_EQ(ReadSourceByte(byte), kEndOfSource);
  EXPECT_EQ(Io.SourceTop, 2);
  UnreadInputByte();
  EXPECT_EQ(ReadSourceByte(byte), kOk);
  EXPECT_EQ(byte, 'n');
  SeekInputMark(start);
  EXPECT_EQ(ReadBytes(5), "endoc");  // the main reads leave the text at its end
  EXPECT_EQ(Io.BytesRead, 8u);
  EXPECT_EQ(Io.BytesPushed, 2u);

  // A mark in the document leaves the entity above it.
  PushMemoryInput(text, 2);
  SeekInputMark({1, 1});
  EXPECT_EQ(ReadBytes(2), "oc");
}

TEST_F(IoTest, SeekAndTellAgreeWithTheNextByte) {
  const std::string document = Pattern(5000);
  OpenDocument(document);
  PushFileInput(Io.InputHandle);
  ReadBytes(100);
  EXPECT_EQ(TellInput(), 100);
  SeekInput(7);
  EXPECT_EQ(TellInput(), 7);
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[7]));
  EXPECT_EQ(TellInput(), 8);
  ReadBytes(2100);
  EXPECT_EQ(TellInput(), 2108);
  std::int64_t position = 0;
  EXPECT_EQ(TellFile(Io.InputHandle, position), kOk);
  EXPECT_EQ(position, 2108);
  EXPECT_EQ(SeekFile(Io.InputHandle, 9000), kOk);  // clamped to the end
  EXPECT_EQ(NextStatus(), kEndOfInput);
  EXPECT_EQ(SeekFile(Io.InputHandle, -5), kOk);  // clamped to the start
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[0]));

  const std::string entity = "entity text";
  PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), static_cast<std::uint32_t>(entity.size()));
  ReadBytes(4);
  EXPECT_EQ(TellInput(), 4);
  SeekInput(2);
  EXPECT_EQ(NextByte(), 't');
}

TEST_F(IoTest, SixtyFifthEntitySourceIsRefused) {
  OpenDocument("document");
  PushFileInput(Io.InputHandle);
  const std::uint8_t text[] = {'x'};
  for (int i = 0; i < kMaxMemorySources; ++i) ASSERT_EQ(PushMemoryInput(text, 1), kOk) << i;
  const std::uint16_t top = Io.SourceTop;
  EXPECT_EQ(PushMemoryInput(text, 1), kNotMarkup);
  EXPECT_EQ(Io.SourceTop, top);
  EXPECT_EQ(ReadBytes(kMaxMemorySources + 8), std::string(kMaxMemorySources, 'x') + "document");
}

TEST_F(IoTest, RefusedMemoryLeavesTheStackAsItWas) {
  OpenDocument("abc");
  PushFileInput(Io.InputHandle);
  const std::uint8_t text[] = {'x', 'y'};
  for (std::uint64_t nth : {1u, 2u}) {  // the copy, then the stack's growth
    platform::FailAllocations(nth);
    EXPECT_EQ(PushMemoryInput(text, 2), kOutOfMemory);
    platform::FailAllocations(0);
    EXPECT_EQ(Io.SourceTop, 1);
  }
  EXPECT_EQ(ReadBytes(3), "abc");
}

TEST_F(IoTest, FailedReadEndsTheInputAndIsRecorded) {
  const std::string document = Pattern(5000);
  platform::SetReadFault((dir_ / "doc.sgm").c_str(), 3000, EIO);
  OpenDocument(document);
  PushFileInput(Io.InputHandle);
  EXPECT_EQ(ReadBytes(3000), document.substr(0, 3000));
  EXPECT_EQ(NextStatus(), kEndOfInput);
  EXPECT_EQ(Io.ReadError, platform::kGeneralFailure);
  EXPECT_EQ(NextStatus(), kEndOfInput);
}

}  // namespace
}  // namespace sg2prs
