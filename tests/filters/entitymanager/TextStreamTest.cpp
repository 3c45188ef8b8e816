/*
 * Tests the text streams through their record protocol. ReadOnce sends one ReadText request into a
 * guarded buffer and checks the shape of the reply; the input tests use it to check line framing
 * with RS and RE, free counts that consume nothing, random pieces against a model of the framing,
 * progress on plain files, a FIFO and a sparse file, and refused opens. The output tests check
 * that TextOut writes low bytes and that a full device answers 0 once its buffered text fails to
 * go out. CommonReplies checks how both input kinds answer requests that are not theirs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BinaryInputStream.h"
#include "StreamTestSupport.h"
#include "TextInputStream.h"
#include "TextOutputStream.h"
#include "tests/support/test_seed.h"

namespace vx::test {
namespace {

using namespace std::string_literals;

// The units the input stream puts before and after every line, in place of the file's own CR and
// LF bytes.
constexpr char16_t RS = 10, RE = 13;

// units are those the reply wrote, endMark is Args[1] == 1, and result is what Read returned.
struct Reply {
  std::u16string units;
  bool endMark;
  int32_t result;
};

// One ReadText of up to `free` units into a buffer with guard units around
// it, which must stay untouched.
Reply ReadOnce(TextInputStream& in, int free) {
  const size_t room = free > 0 ? static_cast<size_t>(free) : 0;
  // One '#' guard unit on each side of the room the stream may fill.
  std::vector<char16_t> buffer(room + 2, u'#');
  // Tag 3 lets the caller check that the tag comes back unchanged.
  EventRecord record = ReadTextRequest(buffer.data() + 1, static_cast<uint16_t>(free), 3);
  // Only the low 16 bits may count, or the stream would take a huge free count and write past the
  // room.
  record.Args[3] |= ~uintptr_t{0xFFFF};  // garbage above the free count
  const int32_t result = in.Read(&record);
  EXPECT_EQ(record.Code, EventCode::TextData);
  EXPECT_EQ(record.ArgCount, 2);
  EXPECT_EQ(record.Tag, 3u);
  // Args[0] holds the number of units written.
  EXPECT_LE(record.Args[0], room);
  EXPECT_EQ(buffer.front(), u'#');
  EXPECT_EQ(buffer.back(), u'#');
  if (record.Args[0] < room) {
    EXPECT_EQ(buffer[1 + record.Args[0]], u'#');  // no terminator
  }
  return {std::u16string(buffer.data() + 1, buffer.data() + 1 + record.Args[0]), record.Args[1] == 1, result};
}

class TextStreamTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& bytes, const std::string& name = "in.txt") {
    const std::string path = dir_ / name;
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return path;
  }

  testing_support::ScratchDirectory dir_;
};

TEST_F(TextStreamTest, LinesAreFramedAndControlsDropped) {
  struct Row {
    const char* what;
    std::string bytes;
    std::u16string first;  // the units of the first reply, which carries the end mark
  };
  const Row rows[] = {
      {"CR LF", "A\r\nB", {RS, u'A', RE, RS, u'B', RE}},
      {"empty", "", u""},
      {"CR CR", "A\r\rB", {RS, u'A', RE, RS, RE, RS, u'B', RE}},
      {"LF CR is one", "\n\r", {RS, RE}},
      {"a dropped control breaks a pair", "\r\x01\n", {RS, RE, RS, RE}},
      {"C0 controls dropped", "\x01\x1A\x1Fx", {RS, u'x', RE}},
      // The parser reports a NUL where it stands.
      {"NUL kept", "a\x01"s + '\0' + "b", {RS, u'a', u'\0', u'b', RE}},
      {"TAB and high bytes kept", "\t\xE9\xFF", {RS, u'\t', u'\xE9', u'\xFF', RE}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TextInputStream in;
    ASSERT_EQ(in.Open(Put(row.bytes).c_str()), 1);
    // 100 units hold every row's whole text, so the first reply also carries the end mark; the
    // second gives no units and the end mark again.
    Reply reply = ReadOnce(in, 100);
    EXPECT_TRUE(reply.units == row.first);
    EXPECT_TRUE(reply.endMark);
    EXPECT_EQ(reply.result, 1);
    reply = ReadOnce(in, 100);
    EXPECT_TRUE(reply.units.empty());
    EXPECT_TRUE(reply.endMark);
  }
  // A final line end: the line, then the end mark with no units on its own.
  TextInputStream in;
  ASSERT_EQ(in.Open(Put("A\n").c_str()), 1);
  Reply reply = ReadOnce(in, 100);
  EXPECT_TRUE(reply.units == (std::u16string{RS, u'A', RE}));
  EXPECT_TRUE(reply.endMark);
}

TEST_F(TextStreamTest, FreeCountsThatGiveNothing) {
  TextInputStream in;
  ASSERT_EQ(in.Open(Put("AB").c_str()), 1);
  // 0 and both counts with bit 15 set give no units and no end mark.
  for (int free : {0, 32768, 65535}) {
    Reply reply = ReadOnce(in, free);
    EXPECT_TRUE(reply.units.empty()) << free;
    EXPECT_FALSE(reply.endMark) << free;
  }
  // A null destination is answered with success but zero units and no end mark; a null record gets
  // 0.
  EventRecord nullBuffer = ReadTextRequest(nullptr, 100);
  EXPECT_EQ(in.Read(&nullBuffer), 1);
  EXPECT_EQ(nullBuffer.Args[0], 0u);
  EXPECT_EQ(nullBuffer.Args[1], 0u);
  EXPECT_EQ(in.Read(nullptr), 0);
  // Nothing was consumed on the way.
  EXPECT_TRUE(ReadOnce(in, 100).units == (std::u16string{RS, u'A', u'B', RE}));
}

// Random files read in random small pieces join to what a plain model of the
// framing gives: RS, the line, RE for every line; then one end mark. The last
// files are long enough to cross the file buffer's refills, read in large
// pieces.
TEST_F(TextStreamTest, PiecesJoinToTheWholeText) {
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  const char alphabet[] = {'A', 'b', '\r', '\n', '\t', '\x01', '\xE9'};
  for (int file = 0; file < 300; ++file) {
    std::string bytes;
    // The last 10 files are large.
    const bool large = file >= 290;
    // Up to 39 bytes (39,999 for large files) from an alphabet with both line ends, TAB, a dropped
    // control and a high byte.
    for (size_t n = random() % (large ? 40000 : 40); n > 0; --n) bytes += alphabet[random() % sizeof alphabet];

    // The model: split into lines at CR LF, LF CR, CR or LF; drop 0x01.
    std::u16string expected;
    std::u16string line;
    // True while bytes since the last line end form an unfinished line; a text ending in a line
    // end adds no empty line after it.
    bool inLine = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r' || c == '\n') {
        expected += RS + line + RE;
        line.clear();
        inLine = false;
        const char partner = c == '\r' ? '\n' : '\r';
        // CR then LF, or LF then CR, is one line end, so the partner is skipped; "\r\r" stays two
        // ends.
        if (i + 1 < bytes.size() && bytes[i + 1] == partner) ++i;
      } else if (c != '\x01') {  // a dropped byte is invisible, even alone
        line += static_cast<char16_t>(static_cast<unsigned char>(c));
        inLine = true;
      }
    }
    if (inLine) expected += RS + line + RE;

    TextInputStream in;
    ASSERT_EQ(in.Open(Put(bytes).c_str()), 1);
    std::u16string got;
    int endMarks = 0;
    // Stops at the first end mark; small files are read 1 to 7 units at a time, large ones 1 to
    // 5000.
    for (int reads = 0; reads < 200 && endMarks == 0; ++reads) {
      Reply reply = ReadOnce(in, 1 + static_cast<int>(random() % (large ? 5000 : 7)));
      got += reply.units;
      if (reply.endMark) ++endMarks;
    }
    ASSERT_EQ(endMarks, 1) << "file " << file;
    EXPECT_TRUE(got == expected) << "file " << file;
    // After the end mark, reads keep giving the end mark and no units.
    Reply after = ReadOnce(in, 5);
    EXPECT_TRUE(after.units.empty());
    EXPECT_TRUE(after.endMark);
  }
}

TEST_F(TextStreamTest, ProgressOfTheBytesRead) {
  // Fills a file with `size` bytes of 'A', reads `consumed` of them, and returns
  // GetProgress(scale).
  auto progressAfter = [&](size_t size, size_t consumed, int16_t scale) {
    TextInputStream in;
    EXPECT_EQ(in.Open(Put(std::string(size, 'A')).c_str()), 1);
    // RS first, then one byte per unit: one line with no end.
    size_t read = 0;
    while (read < consumed) {
      const size_t want = std::min<size_t>(consumed - read, 32000);
      // The first read asks one more unit for the leading RS. Pieces stay at or under 32001 units,
      // below the counts of 32768 and up that give nothing: 50,000 of 100,000 bytes are read as
      // 32,001 then 18,000 units.
      ReadOnce(in, static_cast<int>(want + (read == 0 ? 1 : 0)));
      read += want;
    }
    return in.GetProgress(scale);
  };
  // 500 of 1000 bytes at scale 100 gives 50; an empty file or a scale of 0 gives 0.
  EXPECT_EQ(progressAfter(1000, 500, 100), 50);
  EXPECT_EQ(progressAfter(100000, 50000, 100), 50);
  EXPECT_EQ(progressAfter(0, 0, 100), 0);
  EXPECT_EQ(progressAfter(1000, 500, 0), 0);

  const std::string fifo = dir_ / "fifo";
  // A FIFO has no size, so progress is -1 while its text still reads.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open read-write, so that the stream's open does not wait for a writer.
  const int keep = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(keep, 0);
  ASSERT_EQ(::write(keep, "A\n", 2), 2);
  {
    TextInputStream in;
    ASSERT_EQ(in.Open(fifo.c_str()), 1);
    EXPECT_EQ(in.GetProgress(100), -1);
    Reply reply = ReadOnce(in, 3);
    EXPECT_TRUE(reply.units == (std::u16string{RS, u'A', RE}));
  }
  ::close(keep);

  // A sparse 3 GiB file keeps a positive size.
  const std::string huge = dir_ / "huge";
  Put("AB", "huge");
  // After the read, 2 bytes of 3 GiB are consumed; scaled even by 32767 that is below 1, so both
  // answers are 0.
  std::filesystem::resize_file(huge, 3ull << 30);
  TextInputStream in;
  ASSERT_EQ(in.Open(huge.c_str()), 1);
  ReadOnce(in, 3);
  EXPECT_EQ(in.GetProgress(100), 0);
  EXPECT_EQ(in.GetProgress(32767), 0);
}

TEST_F(TextStreamTest, OpenRefusesWhatIsNoFile) {
  TextInputStream in;
  // A directory, a missing file and a file in a missing directory are all refused; after a refused
  // open progress is -1.
  EXPECT_EQ(in.Open(dir_.Path().c_str()), 0);
  EXPECT_EQ(in.Open((dir_ / "missing").c_str()), 0);
  EXPECT_EQ(in.Open((dir_ / "no/such/missing").c_str()), 0);
  EXPECT_EQ(in.GetProgress(100), -1);
  TextOutputStream out;
  EXPECT_EQ(out.Open(dir_.Path().c_str()), 0);
  EXPECT_EQ(out.Open((dir_ / "no/such/out").c_str()), 0);
}

TEST_F(TextStreamTest, TextOutWritesLowBytes) {
  const std::string path = dir_ / "out.txt";
  TextOutputStream out;
  ASSERT_EQ(out.Open(path.c_str()), 1);
  const char16_t units[] = {0x263A, 0x41, 0x42};
  // Only the low 16 bits of the count slot count, so 2 units go out, each as its low byte: 0x263A
  // becomes 0x3A.
  EventRecord text = MakeRecord(EventCode::TextOut, {reinterpret_cast<uintptr_t>(units), ~uintptr_t{0xFFFF} | 2});
  text.Tag = 9;
  EXPECT_EQ(out.Write(&text), 1);
  // A handled TextOut is cleared to code 0, tag 0 and no arguments.
  EXPECT_EQ(text.Code, 0);
  EXPECT_EQ(text.Tag, 0u);
  EXPECT_EQ(text.ArgCount, 0);
  // A null text pointer writes nothing, whatever the count, and still answers 1.
  EventRecord nullText = MakeRecord(EventCode::TextOut, {0, 5});
  EXPECT_EQ(out.Write(&nullText), 1);
  EventRecord end = MakeRecord(EventCode::EndOfData);
  end.Tag = 9;
  EXPECT_EQ(out.Write(&end), 1);
  // EndOfData is answered with success and left as it was, tag included.
  EXPECT_EQ(end.Code, EventCode::EndOfData);
  EXPECT_EQ(end.Tag, 9u);
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{0x3A, 0x41}));
  EventRecord other = MakeRecord(EventCode::DoctypeName, {1});
  other.Tag = 9;
  // A code the stream does not handle is accepted and cleared too.
  EXPECT_EQ(out.Write(&other), 1);
  EXPECT_EQ(other.Code, 0);
  EXPECT_EQ(other.Tag, 0u);
  EXPECT_EQ(out.Write(nullptr), 0);
}

TEST_F(TextStreamTest, FullDeviceAnswersZeroFromTheSpillOn) {
  TextOutputStream out;
  // /dev/full opens but fails every write; the first writes still answer 1, and once one answers 0
  // every later write does, EndOfData included.
  ASSERT_EQ(out.Open("/dev/full"), 1);
  const std::u16string units(1000, u'x');
  EventRecord text;
  int32_t result = 1;
  int writes = 0;
  while (result == 1 && writes < 1000) {
    text = MakeRecord(EventCode::TextOut, {reinterpret_cast<uintptr_t>(units.data()), units.size()});
    result = out.Write(&text);
    ++writes;
  }
  EXPECT_EQ(result, 0);
  EXPECT_GT(writes, 1);
  EXPECT_LT(writes, 1000);
  EXPECT_EQ(out.Write(&text), 0);
  EventRecord end = MakeRecord(EventCode::EndOfData);
  EXPECT_EQ(out.Write(&end), 0);

  // With only 3 units written, TextOut still succeeds, and the failure shows only at EndOfData.
  TextOutputStream flushed;
  ASSERT_EQ(flushed.Open("/dev/full"), 1);
  text = MakeRecord(EventCode::TextOut, {reinterpret_cast<uintptr_t>(units.data()), 3});
  EXPECT_EQ(flushed.Write(&text), 1);
  EXPECT_EQ(flushed.Write(&end), 0);
}

TEST_F(TextStreamTest, CommonReplies) {
  const std::string binaryFile = dir_ / "doc.evt";
  WriteBytes(binaryFile, {0x63, 0x00});
  TextInputStream text;
  ASSERT_EQ(text.Open(Put("A").c_str()), 1);
  BinaryInputStream binary;
  ASSERT_EQ(binary.Open(binaryFile.c_str()), 1);

  // ReadRecord on a text input is answered with EndOfData and the request's tag.
  EventRecord record = ReadRecordRequest(6);
  EXPECT_EQ(text.Read(&record), 1);
  EXPECT_EQ(record.Code, EventCode::EndOfData);
  EXPECT_EQ(record.ArgCount, 0);
  EXPECT_EQ(record.Tag, 6u);

  char16_t units[4] = {};
  record = ReadTextRequest(units, 4, 6);
  // Args[0] starts with every bit set, so the 0 checked below must come from the stream.
  record.Args[0] = record.Args[1] = ~uintptr_t{0};
  record.Args[1] = 6;
  // ReadText on a binary input gives 0 units and the end mark, and leaves the destination pointer
  // in Args[2] as it was.
  EXPECT_EQ(binary.Read(&record), 1);
  EXPECT_EQ(record.Code, EventCode::TextData);
  EXPECT_EQ(record.ArgCount, 2);
  EXPECT_EQ(record.Tag, 6u);
  EXPECT_EQ(record.Args[0], 0u);
  EXPECT_EQ(record.Args[1], 1u);
  EXPECT_EQ(record.Args[2], reinterpret_cast<uintptr_t>(units));

  for (InputStream* stream : {static_cast<InputStream*>(&text), static_cast<InputStream*>(&binary)}) {
    // CloseInput sent through Read is accepted and cleared by both streams; both refuse a null
    // record, and Rewind answers 0.
    record = MakeRecord(EventCode::CloseInput, {1});
    record.Tag = 4;
    EXPECT_EQ(stream->Read(&record), 1);
    EXPECT_EQ(record.Code, 0);
    EXPECT_EQ(record.Tag, 0u);
    EXPECT_EQ(record.ArgCount, 0);
    EXPECT_EQ(stream->Read(nullptr), 0);
    EXPECT_EQ(stream->Rewind(), 0);
  }
  // Nothing was consumed by the replies.
  EXPECT_TRUE(ReadOnce(text, 10).units == (std::u16string{RS, u'A', RE}));
  // The binary input still gives its first record.
  record = ReadRecordRequest();
  EXPECT_EQ(binary.Read(&record), 1);
  EXPECT_EQ(record.Code, EventCode::ElementDeclStart);
}

}  // namespace
}  // namespace vx::test
