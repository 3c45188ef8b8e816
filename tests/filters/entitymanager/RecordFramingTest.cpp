/*
 * Checks that vx::FrameRecord tells, for a run of buffered 16-bit words, whether it begins with a
 * whole record and how many words that record spans, with only part of one, or with a shape it
 * refuses. The table takes each shape whole and cut short; the second test probes kMaxRecordWords
 * from both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFraming.h"

namespace {

using vx::Framing;
using namespace std::string_literals;

// what labels failures; length is compared only when the case expects kWhole.
struct FramingCase {
  const char* what;
  std::u16string words;
  Framing framing;
  uint32_t length;
};

TEST(RecordFramingTest, FramesEachShapeAndItsCuts) {
  const FramingCase cases[] = {
      {"nothing buffered", u""s, Framing::kPartial, 0},
      {"no arguments", u"\u0063\u2083"s, Framing::kWhole, 1},
      {"end of data", u"\u001A"s, Framing::kWhole, 1},
      {"counted, count missing", u"\u10B5"s, Framing::kPartial, 0},
      {"counted, count 0", u"\u10B5\u0000\u0063"s, Framing::kWhole, 2},
      {"counted, words cut", u"\u1145\u0003AB"s, Framing::kPartial, 0},
      {"counted, whole", u"\u1145\u0002A\uFFFF\u0063"s, Framing::kWhole, 4},
      {"string, empty", u"\u2083\u0000"s, Framing::kWhole, 2},
      {"string, whole", u"\u2083AB\u0000\u0063"s, Framing::kWhole, 4},
      {"string, no end yet", u"\u2083AB"s, Framing::kPartial, 0},
      {"value, missing", u"\u4066"s, Framing::kPartial, 0},
      {"value", u"\u4066\u0003"s, Framing::kWhole, 2},
      {"two strings", u"\u3118AB"s, Framing::kCorrupt, 0},
      {"stream reply", u"\u5018"s, Framing::kCorrupt, 0},
      {"class 15", u"\uFFFF"s, Framing::kCorrupt, 0},
  };
  for (const auto& c : cases) {
    // Copied to a buffer of exactly the words, so that ASan sees any read past it.
    std::vector<char16_t> buffer(c.words.begin(), c.words.end());
    auto extent = vx::FrameRecord(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(extent.framing, c.framing) << c.what;
    if (c.framing == Framing::kWhole) {
      EXPECT_EQ(extent.words, c.length) << c.what;
    }
  }
}

TEST(RecordFramingTest, LongestRecordsAndOneUnitMore) {
  std::vector<char16_t> words(vx::kMaxRecordWords + 1, u'x');
  // With the count word at 0xFFFF the counted record ends exactly at kMaxRecordWords, so one word
  // fewer is still partial.
  words[0] = 0x1145;
  words[1] = 0xFFFF;
  EXPECT_EQ(vx::FrameRecord(words.data(), vx::kMaxRecordWords - 1).framing, Framing::kPartial);
  auto counted = vx::FrameRecord(words.data(), vx::kMaxRecordWords);
  EXPECT_EQ(counted.framing, Framing::kWhole);
  EXPECT_EQ(counted.words, vx::kMaxRecordWords);

  // The string shape with its terminating 0 as the last allowed word is also whole at
  // kMaxRecordWords.
  words[0] = 0x2083;
  words[1] = u'x';
  words[vx::kMaxRecordWords - 1] = 0;
  auto string = vx::FrameRecord(words.data(), vx::kMaxRecordWords);
  EXPECT_EQ(string.framing, Framing::kWhole);
  EXPECT_EQ(string.words, vx::kMaxRecordWords);

  // 65,536 units with no 0 among them: no record, however much follows.
  words[vx::kMaxRecordWords - 1] = u'x';
  // A 0 one word past the limit changes nothing: the answer is corrupt whether or not that word is
  // buffered.
  words[vx::kMaxRecordWords] = 0;
  EXPECT_EQ(vx::FrameRecord(words.data(), vx::kMaxRecordWords).framing, Framing::kCorrupt);
  EXPECT_EQ(vx::FrameRecord(words.data(), vx::kMaxRecordWords + 1).framing, Framing::kCorrupt);
}

}  // namespace
