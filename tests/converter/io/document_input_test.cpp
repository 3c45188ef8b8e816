#include "converter/io/document_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "converter/io/file_positions.h"
#include "converter/session/status.h"
#include "platform/test_hooks.h"
#include "tests/converter/io/io_fixture.h"

namespace sg2prs {
namespace {

// Reads `count` bytes, failing the test at the first status that is not 0.
std::string ReadBytes(std::size_t count) {
  std::string bytes;
  std::uint8_t byte;
  for (std::size_t i = 0; i < count; ++i) {
    const Status status = ReadInputByte(byte);
    EXPECT_EQ(status, kOk) << "at byte " << i;
    if (status != kOk) break;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

Status NextStatus() {
  std::uint8_t byte;
  return ReadInputByte(byte);
}

int NextByte() {
  std::uint8_t byte;
  return ReadInputByte(byte) == kOk ? byte : -1;
}

// A document of two blocks and part of a third, and an entity text of one
// block and part of a second.
constexpr std::size_t kLong = 2 * kBlock + 904;
constexpr std::uint32_t kLongEntity = kBlock + 952;

TEST_F(IoTest, DocumentIsReadWholeThenEndsWith42) {
  for (std::size_t size : {std::size_t{0}, kBlock - 1, kBlock, kBlock + 1, kLong}) {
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
  const std::string document = Pattern(kLong);
  const std::string entity = Pattern(kLongEntity, 7);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  std::string seen = ReadBytes(10);
  ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), kLongEntity), kOk);
  seen += ReadBytes(kLongEntity + kLong - 10);
  EXPECT_EQ(seen, document.substr(0, 10) + entity + document.substr(10));
  EXPECT_EQ(NextStatus(), kEndOfInput);
}

TEST_F(IoTest, APeekGivesTheNextByteAndLeavesItWithTheCountOfBytesRead) {
  const std::string document = Pattern(kLong);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  std::size_t read = 0;
  for (std::size_t at : {std::size_t{0}, kBlock - 1, kBlock, kBlock + 1, kLong - 1}) {
    SCOPED_TRACE(at);
    ReadBytes(at - read);
    read = at;
    const std::uint64_t counted = Io.BytesRead;
    std::uint8_t peeked = 0;
    ASSERT_EQ(PeekInputByte(peeked), kOk);
    EXPECT_EQ(Io.BytesRead, counted);
    EXPECT_EQ(peeked, static_cast<std::uint8_t>(document[at]));
    EXPECT_EQ(NextByte(), peeked);
    ++read;
  }
  std::uint8_t byte;
  EXPECT_EQ(PeekInputByte(byte), kEndOfInput);
  EXPECT_EQ(NextStatus(), kEndOfInput);
}

// Reads and seeks of files since `before`.
std::uint64_t FileCalls(const platform::FileStats& before) {
  const platform::FileStats now = platform::GetFileStats();
  return now.Reads - before.Reads + now.Seeks - before.Seeks;
}

TEST_F(IoTest, EntityTextsCostTheDocumentNoSecondRead) {
  const std::string document = Pattern(kLong);
  const std::string entity = Pattern(kLongEntity, 7);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  // Without entities: three blocks and the read that finds the end.
  const platform::FileStats start = platform::GetFileStats();
  EXPECT_EQ(ReadBytes(kLong), document);
  EXPECT_EQ(NextStatus(), kEndOfInput);
  const std::uint64_t plain = FileCalls(start);
  EXPECT_EQ(plain, 4u);

  SeekInput(0);
  const platform::FileStats again = platform::GetFileStats();
  std::string seen;
  for (std::size_t at : {std::size_t{10}, kBlock - 1, kBlock, kBlock + 1, kLong - 1}) {
    seen += ReadBytes(at - seen.size());
    ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), kLongEntity), kOk);
    EXPECT_EQ(ReadBytes(kLongEntity), entity) << "at " << at;
  }
  seen += ReadBytes(kLong - seen.size());
  EXPECT_EQ(seen, document);
  EXPECT_EQ(NextStatus(), kEndOfInput);
  // The same four reads: the entities cost the file no call.
  EXPECT_EQ(FileCalls(again), plain);
}

TEST_F(IoTest, TheDocumentBelowAnEntityTellsAndSeeksItsReadingPlace) {
  const std::string document = Pattern(5000);
  const std::uint8_t text[] = {'e', 'n'};
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  ReadBytes(100);
  ASSERT_EQ(PushMemoryInput(text, 2), kOk);
  std::int64_t position = 0;
  EXPECT_EQ(TellFile(Io.InputHandle, position), kOk);
  EXPECT_EQ(position, 100);
  // A seek of the document while the entity is current: after the entity,
  // reading goes on at the new place, not in the kept block.
  EXPECT_EQ(SeekFile(Io.InputHandle, 3000), kOk);
  EXPECT_EQ(TellFile(Io.InputHandle, position), kOk);
  EXPECT_EQ(position, 3000);
  EXPECT_EQ(ReadBytes(2 + 4), "en" + document.substr(3000, 4));
}

TEST_F(IoTest, EntityTextsReadTheSameWhateverTheDocumentCanKeep) {
  // Each row pushes the same texts at the same places: with the second
  // block refused, the document is sought back instead of keeping its block;
  // an entity inside an entity, and a second file over an entity (which
  // gives its bytes back, since the one spare block is taken).
  const std::string document = Pattern(kLong);
  const std::string inner = Pattern(kBlock + 452, 3);
  const std::string outer = Pattern(100, 5);
  const std::string second = Pattern(kLongEntity, 9);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    TearDown();
    SetUp();
    OpenDocument(document);
    ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
    std::string seen = ReadBytes(kBlock - 8);
    if (refused) platform::FailAllocations(3);  // after the text's copy and the stack's growth
    ASSERT_EQ(
        PushMemoryInput(reinterpret_cast<const std::uint8_t*>(outer.data()), static_cast<std::uint32_t>(outer.size())),
        kOk);
    platform::FailAllocations(0);
    EXPECT_EQ(Io.Sources[1].KeptBlock != nullptr, !refused);
    seen += ReadBytes(50);
    ASSERT_EQ(
        PushMemoryInput(reinterpret_cast<const std::uint8_t*>(inner.data()), static_cast<std::uint32_t>(inner.size())),
        kOk);
    seen += ReadBytes(inner.size() + 50 + 10);

    platform::ErrorCode error;
    const std::string secondPath = dir_.Write("second.sgm", second);
    platform::FileHandle file = platform::OpenFile(secondPath.c_str(), error);
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(outer.data()), 10), kOk);
    seen += ReadBytes(4);
    ASSERT_EQ(PushFileInput(file), kOk);
    seen += ReadBytes(kBlock + 52);
    ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(inner.data()), 20), kOk);
    seen += ReadBytes(20 + second.size() - (kBlock + 52));
    EXPECT_EQ(NextStatus(), kEndOfInput);  // the file on top ends the input
    PopInput();
    seen += ReadBytes(6 + kLong - (kBlock + 2));
    EXPECT_EQ(seen, document.substr(0, kBlock - 8) + outer.substr(0, 50) + inner + outer.substr(50) +
                        document.substr(kBlock - 8, 10) + outer.substr(0, 4) + second.substr(0, kBlock + 52) +
                        inner.substr(0, 20) + second.substr(kBlock + 52) + outer.substr(4, 6) +
                        document.substr(kBlock + 2));
    EXPECT_EQ(NextStatus(), kEndOfInput);
    platform::CloseFile(file);
  }
}

TEST_F(IoTest, ASeekInsideTheBlockReadNeedsNoCall) {
  const std::string document = Pattern(kLong);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  ReadBytes(kBlock + 52);  // the second block is in the buffer
  const platform::FileStats start = platform::GetFileStats();
  const std::int64_t block = kBlock;
  for (std::int64_t at : {block, block + 51, 2 * block - 1, 2 * block}) {
    SeekInput(at);
    EXPECT_EQ(TellInput(), at);
    EXPECT_EQ(NextByte(), at < std::int64_t(kLong) ? static_cast<std::uint8_t>(document[at]) : -1) << at;
    if (at < 2 * block) {
      EXPECT_EQ(FileCalls(start), 0u) << at;
    }
  }
  SeekInput(block - 1);  // the block before: one seek, one read
  const platform::FileStats before = platform::GetFileStats();
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[kBlock - 1]));
  EXPECT_EQ(FileCalls(before), 1u);
}

TEST_F(IoTest, UnreadStepsBackAcrossBlocksAndStaysInItsSource) {
  const std::string document = Pattern(kLong);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  ReadBytes(kBlock + 1);  // the second block was just read
  UnreadInputByte();
  UnreadInputByte();  // back into the first block
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[kBlock - 1]));

  // Inside a long entity text, an unread right after its refill stays in the
  // text: the entity is not lost.
  const std::string entity = Pattern(kLongEntity, 9);
  ASSERT_EQ(PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), kLongEntity), kOk);
  ReadBytes(kBlock + 1);
  UnreadInputByte();
  UnreadInputByte();
  EXPECT_EQ(Io.SourceTop, 2);
  EXPECT_EQ(ReadBytes(kLongEntity - (kBlock - 1)), entity.substr(kBlock - 1));
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[kBlock]));
}

// A document that cannot go back (a pipe here; the driver copies such a
// document to a file first) ends its input where an unread needs the byte
// before the buffer: the input fails as after a failed read, rather than
// going on without that byte.
TEST_F(IoTest, ADocumentThatCannotGoBackEndsItsInput) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const std::string document = Pattern(kBlock + 10);
  // A pipe holds a block of the input's size; this one is made to hold all.
  ASSERT_GE(::fcntl(pipe[1], F_SETPIPE_SZ, static_cast<int>(2 * kBlock)), static_cast<int>(document.size()));
  ASSERT_EQ(::write(pipe[1], document.data(), document.size()), static_cast<ssize_t>(document.size()));
  ::close(pipe[1]);
  Io.InputHandle = platform::FileHandle::FromDescriptor(pipe[0]);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  EXPECT_EQ(ReadBytes(kBlock + 1), document.substr(0, kBlock + 1));
  UnreadInputByte();
  UnreadInputByte();  // into the first block, which the pipe cannot give again
  EXPECT_EQ(NextStatus(), kEndOfInput);
  EXPECT_NE(Io.ReadError, platform::kNoError);
  ::close(pipe[0]);  // not opened through the platform layer, nor closed through it
  Io.InputHandle = {};
}

TEST_F(IoTest, SourceReadsStopAtTheEndOfAnEntityText) {
  OpenDocument("doc");
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  const std::uint8_t text[] = {'e', 'n'};
  ASSERT_EQ(PushMemoryInput(text, 2), kOk);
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
  ASSERT_EQ(PushMemoryInput(text, 2), kOk);
  SeekInputMark({1, 1});
  EXPECT_EQ(ReadBytes(2), "oc");
}

TEST_F(IoTest, SeekAndTellAgreeWithTheNextByte) {
  const std::string document = Pattern(kLong);
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  ReadBytes(100);
  EXPECT_EQ(TellInput(), 100);
  SeekInput(7);
  EXPECT_EQ(TellInput(), 7);
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[7]));
  EXPECT_EQ(TellInput(), 8);
  ReadBytes(kBlock + 52);
  EXPECT_EQ(TellInput(), std::int64_t(kBlock + 60));
  std::int64_t position = 0;
  EXPECT_EQ(TellFile(Io.InputHandle, position), kOk);
  EXPECT_EQ(position, std::int64_t(kBlock + 60));
  EXPECT_EQ(SeekFile(Io.InputHandle, 3 * kBlock), kOk);  // clamped to the end
  EXPECT_EQ(NextStatus(), kEndOfInput);
  EXPECT_EQ(SeekFile(Io.InputHandle, -5), kOk);  // clamped to the start
  EXPECT_EQ(NextByte(), static_cast<std::uint8_t>(document[0]));

  const std::string entity = "entity text";
  ASSERT_EQ(
      PushMemoryInput(reinterpret_cast<const std::uint8_t*>(entity.data()), static_cast<std::uint32_t>(entity.size())),
      kOk);
  ReadBytes(4);
  EXPECT_EQ(TellInput(), 4);
  SeekInput(2);
  EXPECT_EQ(NextByte(), 't');
}

TEST_F(IoTest, SixtyFifthEntitySourceIsRefused) {
  OpenDocument("document");
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  const std::uint8_t text[] = {'x'};
  for (int i = 0; i < kMaxMemorySources; ++i) ASSERT_EQ(PushMemoryInput(text, 1), kOk) << i;
  const std::uint16_t top = Io.SourceTop;
  EXPECT_EQ(PushMemoryInput(text, 1), kNotMarkup);
  EXPECT_EQ(Io.SourceTop, top);
  EXPECT_EQ(ReadBytes(kMaxMemorySources + 8), std::string(kMaxMemorySources, 'x') + "document");
}

TEST_F(IoTest, RefusedMemoryLeavesTheStackAsItWas) {
  OpenDocument("abc");
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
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
  const std::string document = Pattern(kLong);
  platform::SetReadFault((dir_ / "doc.sgm").c_str(), kLongEntity, EIO);  // inside the second block
  OpenDocument(document);
  ASSERT_EQ(PushFileInput(Io.InputHandle), kOk);
  EXPECT_EQ(ReadBytes(kLongEntity), document.substr(0, kLongEntity));
  EXPECT_EQ(NextStatus(), kEndOfInput);
  EXPECT_EQ(Io.ReadError, platform::MapErrno(EIO));
  EXPECT_EQ(NextStatus(), kEndOfInput);
}

}  // namespace
}  // namespace sg2prs
