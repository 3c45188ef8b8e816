/*
 * Writes event records to files with BinaryOutputStream and reads them back with
 * BinaryInputStream, checking the exact bytes, round trips, records that straddle the reader's
 * buffer, damaged files and refused or failed writes. On disk, each record is a little-endian code
 * word followed by data that depends on the class: class 0 has nothing more, class 1 has a count
 * and that many units, class 2 has units ending in a 0 word, and class 4 has one value word. Every
 * record the reader delivers uses the request's tag. After the stored EndOfData, an error message,
 * or a failed open, each further read answers EndOfData.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Allocation.h"
#include "BinaryInputStream.h"
#include "BinaryOutputStream.h"
#include "EventFileBuilder.h"
#include "StorableCodes.h"
#include "StreamTestSupport.h"
#include "tests/support/test_seed.h"

namespace vx::test {
namespace {

using namespace std::string_literals;

// One event as a test describes it: its code and, by its class, the units of
// its text or its value.
struct Event {
  // Read only for classes 1 and 2. `value` is read only for class 4.
  uint16_t code;
  std::u16string units;
  uint16_t value = 0;
};

// A request record for `event`, its 16-bit slots with garbage above the value.
EventRecord ToRecord(const Event& event, uintptr_t tag = 7) {
  EventRecord record{};
  record.Code = event.code;
  record.Tag = tag;
  // With every bit above the low 16 set, a stream that keeps only the low 16 bits sees the true
  // count or value. For example, a size of 3 becomes all ones above bit 15 and 3 below.
  const uintptr_t garbage = ~uintptr_t{0xFFFF};
  switch (EventClass(event.code)) {
    case 1:
      record.ArgCount = 2;
      record.Args[0] = reinterpret_cast<uintptr_t>(event.units.data());
      record.Args[1] = garbage | event.units.size();
      break;
    case 2:
      record.ArgCount = 1;
      record.Args[0] = reinterpret_cast<uintptr_t>(event.units.c_str());
      break;
    case 4:
      record.ArgCount = 1;
      record.Args[0] = garbage | event.value;
      break;
  }
  return record;
}
// The record points into the event: no temporaries.
EventRecord ToRecord(Event&& event, uintptr_t tag = 7) = delete;

// Compares a delivered record with `event`, whole slots and every unit.
void ExpectRecord(const EventRecord& got, const Event& event, uintptr_t tag, const char* where) {
  // Whole slots are compared, so a delivered count or value must carry no bits above its 16-bit
  // word.
  SCOPED_TRACE(where);
  ASSERT_EQ(got.Code, event.code);
  EXPECT_EQ(got.Tag, tag);
  switch (EventClass(event.code)) {
    case 0: EXPECT_EQ(got.ArgCount, 0); break;
    case 1: {
      EXPECT_EQ(got.ArgCount, 2);
      ASSERT_EQ(got.Args[1], event.units.size());
      const auto* units = reinterpret_cast<const char16_t*>(got.Args[0]);
      EXPECT_TRUE(std::u16string(units, units + got.Args[1]) == event.units);
      break;
    }
    case 2: {
      EXPECT_EQ(got.ArgCount, 1);
      const auto* units = reinterpret_cast<const char16_t*>(got.Args[0]);
      EXPECT_TRUE(std::u16string(units) == event.units);
      break;
    }
    case 4:
      EXPECT_EQ(got.ArgCount, 1);
      EXPECT_EQ(got.Args[0], event.value);
      break;
  }
}

void ExpectEnd(const EventRecord& got, uintptr_t tag = 1) {
  EXPECT_EQ(got.Code, EventCode::EndOfData);
  EXPECT_EQ(got.ArgCount, 0);
  EXPECT_EQ(got.Tag, tag);
}

void ExpectMessage(const EventRecord& got, uintptr_t tag, const std::u16string& text) {
  ASSERT_EQ(got.Code, EventCode::FatalErrorMessage);
  EXPECT_EQ(got.ArgCount, 1);
  EXPECT_EQ(got.Tag, tag);
  EXPECT_TRUE(std::u16string(reinterpret_cast<const char16_t*>(got.Args[0])) == text);
}

void ExpectUnknownFormat(const EventRecord& got, uintptr_t tag = 1) {
  ExpectMessage(got, tag, u"Error - Unknown File Format");
}

// The end of whole records without the stored EndOfData: a file cut short.
void ExpectUnexpectedEnd(const EventRecord& got, uintptr_t tag = 1) {
  ExpectMessage(got, tag, u"Error - Unexpected End of File");
}

// A fresh request record for each read, so nothing left from an earlier read can pass a check.
int32_t Read(BinaryInputStream& in, EventRecord& record, uintptr_t tag = 1) {
  record = ReadRecordRequest(tag);
  return in.Read(&record);
}

// Writes `events` and then EndOfData; every write must answer 1.
void WriteEvents(const std::string& path, const std::vector<Event>& events) {
  BinaryOutputStream out;
  ASSERT_EQ(out.Open(path.c_str()), 1);
  for (const Event& event : events) {
    EventRecord record = ToRecord(event);
    ASSERT_EQ(out.Write(&record), 1) << std::hex << event.code;
    // An accepted write consumes the record: its code, tag and argument count are all cleared.
    EXPECT_EQ(record.Code, 0);
    EXPECT_EQ(record.Tag, 0u);
    EXPECT_EQ(record.ArgCount, 0);
  }
  EventRecord end = MakeRecord(EventCode::EndOfData);
  ASSERT_EQ(out.Write(&end), 1);
}

// Reads `path` and expects exactly `events`, then the stored EndOfData.
void ExpectEvents(const std::string& path, const std::vector<Event>& events) {
  BinaryInputStream in;
  ASSERT_EQ(in.Open(path.c_str()), 1);
  EventRecord record;
  for (size_t i = 0; i < events.size(); ++i) {
    // Every event is read with tag 1. The ExpectEnd calls below rely on that tag as their default.
    ASSERT_EQ(Read(in, record, 1), 1);
    ExpectRecord(record, events[i], 1, ("event " + std::to_string(i)).c_str());
    // An ASSERT inside ExpectRecord only leaves ExpectRecord, so this check stops the loop after
    // the first bad record.
    if (::testing::Test::HasFatalFailure()) return;
  }
  ASSERT_EQ(Read(in, record), 1);
  ExpectEnd(record);
  // A second read past the stored end must answer EndOfData again.
  ASSERT_EQ(Read(in, record), 1);
  ExpectEnd(record);
}

std::u16string Units(size_t count, char16_t first = u'a') {
  std::u16string units(count, u' ');
  // The letters cycle from `first`, so Units(3) is "abc" and Units(28) ends in "ab".
  for (size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(first + i % 26);
  return units;
}

// The DTD events a file holds, read from the code table for this test.
std::vector<uint16_t> DtdCodesOfClass(uint16_t eventClass) {
  std::vector<uint16_t> codes;
  for (const EventCodeInfo& info : kEventCodes) {
    // Control codes and 0x200C–0x200E are left out, so only the remaining codes of the class are
    // returned.
    if (IsControlCode(info.code) || (info.code >= 0x200C && info.code <= 0x200E)) continue;
    if (EventClass(info.code) == eventClass) codes.push_back(info.code);
  }
  return codes;
}

class BinaryStreamTest : public ::testing::Test {
 protected:
  // A per-test directory that holds every file these tests write.
  testing_support::ScratchDirectory dir_;
};

TEST_F(BinaryStreamTest, GoldenBytesWrittenAndReadBack) {
  struct Golden {
    Event event;
    std::vector<uint8_t> bytes;
  };
  // Code words are stored low byte first: 0x83 0x20 is 0x2083, then 'A', 'B' and a 0 word.
  // Minimization stores the value 3. EntityText stores a count of 0 and no units. CommentText
  // stores a count of 2, then 0x0041 and 0xFFFF, which is kept as it is.
  const Golden goldens[] = {
      {{EventCode::DoctypeName, u"AB"}, {0x83, 0x20, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00}},
      {{EventCode::Minimization, u"", 3}, {0x66, 0x40, 0x03, 0x00}},
      {{EventCode::EntityText, u""}, {0xB5, 0x10, 0x00, 0x00}},
      {{EventCode::CommentText, u"\u0041\uFFFF"}, {0x45, 0x11, 0x02, 0x00, 0x41, 0x00, 0xFF, 0xFF}},
  };
  const std::string path = dir_ / "golden.evt";
  BinaryOutputStream out;
  ASSERT_EQ(out.Open(path.c_str()), 1);
  std::vector<uint8_t> expected;
  for (const Golden& golden : goldens) {
    EventRecord record = ToRecord(golden.event);
    EXPECT_EQ(out.Write(&record), 1);
    expected.insert(expected.end(), golden.bytes.begin(), golden.bytes.end());
  }
  EventRecord end = MakeRecord(EventCode::EndOfData);
  EXPECT_EQ(out.Write(&end), 1);
  // The stored EndOfData, 0x001A, is the last word of the file.
  expected.insert(expected.end(), {0x1A, 0x00});
  // The file is closed: a later write answers 1 and writes nothing.
  const Event lateEvent{EventCode::DoctypeName, u"X"};
  EventRecord late = ToRecord(lateEvent);
  EXPECT_EQ(out.Write(&late), 1);
  // Even the ignored late write consumes its record.
  EXPECT_EQ(late.Code, 0);
  EXPECT_EQ(ReadBytes(path), expected);

  ExpectEvents(path, {goldens[0].event, goldens[1].event, goldens[2].event, goldens[3].event});
}

TEST_F(BinaryStreamTest, RoundTripOfEveryShape) {
  std::vector<Event> events;
  // Every storable code once, with a short record of its class.
  for (uint16_t eventClass : std::initializer_list<uint16_t>{0, 1, 2, 4}) {
    for (uint16_t code : DtdCodesOfClass(eventClass)) {
      ASSERT_TRUE(IsStorableCode(code)) << std::hex << code;
      // The value 0x1234 reaches the file only for class 4. Text classes get "abc".
      events.push_back({code, eventClass == 1 || eventClass == 2 ? Units(3) : u"", 0x1234});
    }
  }
  // Lengths around the buffer's size and the longest records.
  for (size_t count : {0, 1, 4094, 4095, 4096, 4097, 65535}) {
    std::u16string units = Units(count);
    // A counted text has its length in its count, so a 0 unit in the middle must come back
    // unchanged.
    if (count > 2) units[count / 2] = 0;  // a counted text may hold 0 units
    events.push_back({EventCode::CommentText, units});
  }
  // Zero-terminated strings get no inner 0. 65535 units is the longest length written here.
  for (size_t length : {0, 1, 4094, 4095, 4096, 65535}) {
    events.push_back({EventCode::EntitySystemId, Units(length)});
  }
  // Value words run from 0 up to 0xFFFF.
  for (uint16_t value : std::initializer_list<uint16_t>{0, 3, 0xFFFF})
    events.push_back({EventCode::SeqGroup, u"", value});
  const std::string path = dir_ / "shapes.evt";
  WriteEvents(path, events);
  ExpectEvents(path, events);
}

TEST_F(BinaryStreamTest, RecordsAcrossTheBufferBoundary) {
  const std::vector<Event> targets = {
      {EventCode::CommentText, u"xyz"},
      {EventCode::ModelName, u"xyz"},
      {EventCode::OrGroup, u"", 9},
  };
  for (const Event& target : targets) {
    // The boundary falls at the target's word 0, 1, 2 or 3.
    for (size_t offset = 0; offset < 4; ++offset) {
      // 4096 − offset one-word records come before the target. With offset 2, for example, the
      // code is word 4094, the count or first unit is word 4095, and the target's word 2 opens the
      // next fill.
      std::vector<Event> events(4096 - offset, Event{EventCode::CommentStart, u""});
      events.push_back(target);
      events.push_back({EventCode::CommentEnd, u""});
      const std::string path = dir_ / "straddle.evt";
      WriteEvents(path, events);
      SCOPED_TRACE(offset);
      ExpectEvents(path, events);
    }
  }
  // A long string that starts at word 4,090.
  std::vector<Event> events(4090, Event{EventCode::CommentStart, u""});
  // 20,000 units starting at word 4,090 span several fills of the buffer.
  events.push_back({EventCode::TitleText, Units(20000)});
  events.push_back({EventCode::Minimization, u"", 2});
  const std::string path = dir_ / "long.evt";
  WriteEvents(path, events);
  ExpectEvents(path, events);
}

TEST_F(BinaryStreamTest, CorruptAndForeignFiles) {
  struct Row {
    const char* what;
    EventFileBuilder file;
    // Only the codes are checked here. Contents are covered by the golden and round-trip tests.
    std::vector<uint16_t> delivered;  // codes before the end
    // The stored EndOfData, or a message record.
    enum { kStored, kUnknownFormat, kCut, kDataAfterEnd } end;
  };
  auto good = [] { return EventFileBuilder().String(EventCode::DoctypeName, u"AB"); };
  // 4095 one-word records plus EndOfData take exactly 4096 words, one whole fill, and the stored
  // end is delivered like any other record.
  std::vector<uint16_t> fillingTheBuffer(4095, EventCode::CommentStart);
  fillingTheBuffer.push_back(EventCode::EndOfData);
  Row rows[] = {
      {"empty", EventFileBuilder(), {}, Row::kUnknownFormat},
      {"one byte", EventFileBuilder().Bytes({0x63}), {}, Row::kUnknownFormat},
      {"StreamOpened first", EventFileBuilder().Record(0x0007), {}, Row::kUnknownFormat},
      {"a message first", EventFileBuilder().String(0x200C, u"x"), {}, Row::kUnknownFormat},
      {"TextData first", EventFileBuilder().Value(0x5018, 1), {}, Row::kUnknownFormat},
      {"ShortrefMapping first", EventFileBuilder().String(0x3118, u"x").String(0x3118, u"y"), {}, Row::kUnknownFormat},
      {"0xFFFF first", EventFileBuilder().Words({0xFFFF, 0x0063}), {}, Row::kUnknownFormat},
      {"CommentDeclStart first", EventFileBuilder().Record(0x0141).Record(0x001A), {0x0141, 0x001A}, Row::kStored},
      {"cut after a whole record", EventFileBuilder().Record(0x0141), {0x0141}, Row::kCut},
      {"cut after the first of two", good().Record(0x0063), {0x2083, 0x0063}, Row::kCut},
      {"unused code 0x0006", good().Record(0x0006).Record(0x0063), {0x2083}, Row::kUnknownFormat},
      // A record that the file's end cuts off: the file ends too early.
      {"count 10 with 3 words", good().Words({0x1145, 10, 1, 2, 3}), {0x2083}, Row::kCut},
      {"counted code at the end", good().Words({0x1145}), {0x2083}, Row::kCut},
      {"string with no 0 word", good().Words({0x2062, 'A', 'B'}), {0x2083}, Row::kCut},
      {"value code with no value", good().Words({0x4066}), {0x2083}, Row::kCut},
      {"odd trailing byte", good().Record(0x0063).Bytes({0x64}), {0x2083, 0x0063}, Row::kCut},
      {"65,536 units and no 0", good().Words({0x2062}).Repeat('A', 65536).Words({0}), {0x2083}, Row::kUnknownFormat},
      // Nothing may follow the stored end: the message stands in its place.
      {"garbage after EndOfData",
       good().Record(0x001A).Words({0xFFFF, 0x3118}).Bytes({1}),
       {0x2083},
       Row::kDataAfterEnd},
      {"an odd byte after EndOfData", good().Record(0x001A).Bytes({0}), {0x2083}, Row::kDataAfterEnd},
      {"two EndOfData", good().Record(0x001A).Record(0x001A), {0x2083}, Row::kDataAfterEnd},
      {"a record after EndOfData", good().Record(0x001A).Record(0x0063), {0x2083}, Row::kDataAfterEnd},
      // The stored end is the last word of the first fill: what follows is
      // read to be seen.
      {"an odd byte after an EndOfData that fills the buffer",
       EventFileBuilder().Repeat(EventCode::CommentStart, 4095).Record(0x001A).Bytes({1}),
       std::vector<uint16_t>(4095, EventCode::CommentStart), Row::kDataAfterEnd},
      {"an EndOfData that fills the buffer", EventFileBuilder().Repeat(EventCode::CommentStart, 4095).Record(0x001A),
       fillingTheBuffer, Row::kStored},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = dir_ / "corrupt.evt";
    ASSERT_TRUE(row.file.Save(path));
    BinaryInputStream in;
    ASSERT_EQ(in.Open(path.c_str()), 1);
    EventRecord record;
    for (uint16_t code : row.delivered) {
      // Tag 5 rather than 1 shows that messages and ends also keep the request's tag.
      ASSERT_EQ(Read(in, record, 5), 1);
      EXPECT_EQ(record.Code, code);
      EXPECT_EQ(record.Tag, 5u);
    }
    if (row.end != Row::kStored) {
      EXPECT_EQ(Read(in, record, 5), 1);
      if (row.end == Row::kCut)
        ExpectUnexpectedEnd(record, 5);
      else if (row.end == Row::kDataAfterEnd)
        ExpectMessage(record, 5, u"Error - Data After End-of-Data Record");
      else
        ExpectUnknownFormat(record, 5);
    }
    // Whatever stopped the file, every later read answers 1 with EndOfData.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(Read(in, record, 5), 1);
      ExpectEnd(record, 5);
    }
  }
}

// Mutants of a file of every shape, a long string across the buffer's end
// included: the reader must end within a bounded number of reads, deliver
// only storable codes or the message, and never point past what it holds
// (ASan checks every unit touched).
TEST_F(BinaryStreamTest, MutatedFilesEndCleanly) {
  EventFileBuilder base;
  base.String(EventCode::DoctypeName, u"DOC").Record(EventCode::ElementDeclStart);
  base.Counted(EventCode::CommentText, Units(300)).Value(EventCode::Minimization, 3);
  base.Repeat(EventCode::CommentStart, 100);
  base.String(EventCode::TitleText, Units(5000)).Counted(EventCode::EntityText, u"");
  base.Value(EventCode::SeqGroup, 2).Record(EventCode::EndOfData);
  const std::vector<uint8_t> original = base.bytes();

  // A new seed on each run; std::mt19937 takes it as its seed.
  const testing_support::TestSeed seed = testing_support::TestSeed::Fresh();
  std::mt19937 random(seed);
  const std::string path = dir_ / "mutant.evt";
  for (int mutant = 0; mutant < 3000; ++mutant) {
    std::vector<uint8_t> bytes = original;
    // Each mutant either flips 1 to 8 bytes, cuts the file to a shorter length, or inserts one
    // random word anywhere.
    switch (random() % 3) {
      case 0:
        for (unsigned flips = 1 + random() % 8; flips > 0; --flips) {
          bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        break;
      case 1: bytes.resize(random() % bytes.size()); break;
      default: {
        const size_t at = random() % (bytes.size() + 1);
        const uint16_t word = static_cast<uint16_t>(random());
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
        break;
      }
    }
    WriteBytes(path, bytes);
    BinaryInputStream in;
    ASSERT_EQ(in.Open(path.c_str()), 1) << "mutant " << mutant;
    // An N-byte file holds at most N/2 words. Each delivered record takes at least one word, so
    // the bound allows that many reads plus three more for a message and the ends.
    const size_t limit = bytes.size() / 2 + 3;
    size_t reads = 0;
    EventRecord record;
    uint32_t touched = 0;
    for (;;) {
      ASSERT_LT(reads++, limit) << "mutant " << mutant;
      ASSERT_EQ(Read(in, record), 1);
      if (record.Code == EventCode::EndOfData) break;
      ASSERT_TRUE(IsStorableCode(record.Code) || record.Code == EventCode::FatalErrorMessage)
          << std::hex << record.Code;
      const auto* units = reinterpret_cast<const char16_t*>(record.Args[0]);
      switch (EventClass(record.Code)) {
        case 1:
          // Summing each delivered unit makes ASan check every unit the reader points at. The
          // total itself is never used.
          for (uintptr_t i = 0; i < record.Args[1]; ++i) touched += units[i];
          break;
        case 2:
          for (; *units != 0; ++units) touched += *units;
          break;
      }
    }
    (void)touched;
  }
}

TEST_F(BinaryStreamTest, WriterRefusesWhatTheFileCannotHold) {
  const std::string path = dir_ / "refused.evt";
  BinaryOutputStream out;
  ASSERT_EQ(out.Open(path.c_str()), 1);
  const std::u16string delimiter = u"&#RS;", entity = u"x";
  const Event firstEvent{EventCode::DoctypeName, u"A"};
  EventRecord first = ToRecord(firstEvent);
  EXPECT_EQ(out.Write(&first), 1);
  const std::u16string longString = Units(65536);
  // Each of these is refused: ShortrefMapping, ErrorMessage, TextData and ReadRecord, an unused
  // code 0x7001, a 65,536-unit string, and null text pointers (one with a count of 2).
  EventRecord refused[] = {
      MakeRecord(EventCode::ShortrefMapping,
                 {reinterpret_cast<uintptr_t>(delimiter.c_str()), reinterpret_cast<uintptr_t>(entity.c_str())}),
      MakeRecord(EventCode::ErrorMessage, {reinterpret_cast<uintptr_t>(entity.c_str())}),
      MakeRecord(EventCode::TextData, {3, 1}),
      MakeRecord(EventCode::ReadRecord, {0, 1}),
      MakeRecord(0x7001),
      MakeRecord(EventCode::ModelName, {reinterpret_cast<uintptr_t>(longString.c_str())}),
      MakeRecord(EventCode::ModelName, {0}),
      MakeRecord(EventCode::CommentText, {0, 2}),
  };
  for (EventRecord& record : refused) {
    const uint16_t code = record.Code;
    EXPECT_EQ(out.Write(&record), 0) << std::hex << code;
    // A refused record is consumed too, and nothing of it reaches the file, as the readback below
    // shows.
    EXPECT_EQ(record.Code, 0);
  }
  // A null pointer with a count of 0 is accepted and read back as an empty text.
  EventRecord nullEmpty = MakeRecord(EventCode::CommentText, {0, 0});
  EXPECT_EQ(out.Write(&nullEmpty), 1);
  const Event secondEvent{EventCode::ElementDeclEnd, u""};
  EventRecord second = ToRecord(secondEvent);
  EXPECT_EQ(out.Write(&second), 1);
  EventRecord end = MakeRecord(EventCode::EndOfData);
  EXPECT_EQ(out.Write(&end), 1);
  ExpectEvents(path, {{EventCode::DoctypeName, u"A"}, {EventCode::CommentText, u""}, {EventCode::ElementDeclEnd, u""}});
}

TEST_F(BinaryStreamTest, FailedWritesAnswerZeroFromThenOn) {
  {
    BinaryOutputStream out;
    // Opening /dev/full succeeds, but writing to it fails for lack of space.
    ASSERT_EQ(out.Open("/dev/full"), 1);
    const Event longEvent{EventCode::CommentText, Units(65535)};
    EventRecord longRecord = ToRecord(longEvent);
    // 65,535 units do not fit in the writer's buffer, so the write reaches the device at once and
    // fails. After that, every write answers 0 while still consuming its record.
    EXPECT_EQ(out.Write(&longRecord), 0);
    const Event laterEvent{EventCode::ElementDeclEnd, u""};
    EventRecord later = ToRecord(laterEvent);
    EXPECT_EQ(out.Write(&later), 0);
    EXPECT_EQ(later.Code, 0);
    EventRecord end = MakeRecord(EventCode::EndOfData);
    EXPECT_EQ(out.Write(&end), 0);
  }
  {
    BinaryOutputStream out;
    ASSERT_EQ(out.Open("/dev/full"), 1);
    const Event shortEvent{EventCode::ElementDeclEnd, u""};
    EventRecord shortRecord = ToRecord(shortEvent);
    // The short record only fills the buffer, so the failure shows when EndOfData flushes it.
    EXPECT_EQ(out.Write(&shortRecord), 1);  // still in the buffer
    EventRecord end = MakeRecord(EventCode::EndOfData);
    EXPECT_EQ(out.Write(&end), 0);
    EXPECT_EQ(out.Write(&shortRecord), 0);
  }
  BinaryOutputStream out;
  EXPECT_EQ(out.Write(nullptr), 0);
  // A directory and a path through a missing directory cannot be opened for writing.
  EXPECT_EQ(out.Open(dir_.Path().c_str()), 0);
  EXPECT_EQ(out.Open((dir_ / "no/such/dir").c_str()), 0);
}

TEST_F(BinaryStreamTest, OpenRefusesWhatIsNoFile) {
  BinaryInputStream in;
  EXPECT_EQ(in.Open(dir_.Path().c_str()), 0);
  EXPECT_EQ(in.Open((dir_ / "missing.evt").c_str()), 0);
  EXPECT_EQ(in.Open((dir_ / "no/such/missing.evt").c_str()), 0);
  EventRecord record;
  // A failed open leaves a reader that answers EndOfData. A null request answers 0.
  EXPECT_EQ(Read(in, record), 1);
  ExpectEnd(record);
  EXPECT_EQ(in.Read(nullptr), 0);
}

TEST_F(BinaryStreamTest, NoMemoryIsAReadError) {
  const std::string path = dir_ / "long.evt";
  ASSERT_TRUE(EventFileBuilder()
                  .String(EventCode::DoctypeName, u"A")
                  .String(EventCode::TitleText, Units(10000))
                  .Record(EventCode::CommentStart)
                  .Save(path));
  // Opening itself needs an allocation, so failing the first one makes Open answer 0.
  FailNthAllocation(1);
  BinaryInputStream starved;
  EXPECT_EQ(starved.Open(path.c_str()), 0);

  BinaryInputStream in;
  ASSERT_EQ(in.Open(path.c_str()), 1);
  EventRecord record;
  ASSERT_EQ(Read(in, record), 1);
  EXPECT_EQ(record.Code, EventCode::DoctypeName);
  FailNthAllocation(1);  // the growth for the long string
  // A failed allocation during a read answers 0, with the Unknown File Format message in the
  // record. The next read gives the end.
  EXPECT_EQ(Read(in, record), 0);
  ExpectUnknownFormat(record);
  EXPECT_EQ(Read(in, record), 1);
  ExpectEnd(record);
}

TEST_F(BinaryStreamTest, ProgressWhileTheFileIsOpen) {
  const std::string small = dir_ / "small.evt";
  ASSERT_TRUE(EventFileBuilder().Repeat(EventCode::CommentStart, 3000).Save(small));
  BinaryInputStream in;
  ASSERT_EQ(in.Open(small.c_str()), 1);
  // A file of 3000 one-word records fits in one fill, so no progress is reported.
  EXPECT_EQ(in.GetProgress(100), -1);  // already wholly buffered

  const std::string large = dir_ / "large.evt";
  ASSERT_TRUE(EventFileBuilder().Repeat(EventCode::CommentStart, 50000).Save(large));
  // The same reader is reopened on a 50,000-word file, which spans many fills.
  ASSERT_EQ(in.Open(large.c_str()), 1);
  int16_t last = 0;
  bool sawOpen = false;
  EventRecord record;
  for (int i = 0; i < 50000; ++i) {
    const int16_t progress = in.GetProgress(100);
    if (progress == -1) break;
    sawOpen = true;
    EXPECT_GE(progress, last);
    EXPECT_LE(progress, 100);
    last = progress;
    ASSERT_EQ(Read(in, record), 1);
  }
  EXPECT_TRUE(sawOpen);
  // Progress must pass the halfway point and never decrease before the last fill, after which it
  // answers −1.
  EXPECT_GT(last, 50);
  EXPECT_EQ(in.GetProgress(100), -1);
}

}  // namespace
}  // namespace vx::test
