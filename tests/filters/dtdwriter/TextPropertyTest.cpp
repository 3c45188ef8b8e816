// Properties of comment texts and literals over random inputs, with the
// fixed cases that matter first.

#include <cstdlib>
#include <random>
#include <string>

#include "DeclarationBuilders.h"
#include "WriterFixture.h"
#include "tests/support/test_seed.h"

namespace vx::dtd::test {
namespace {

// The length is uniform in 0..maxLength and each unit is drawn from alphabet, which must not be
// empty.
std::u16string RandomText(std::mt19937& random, std::u16string_view alphabet, std::size_t maxLength) {
  std::u16string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), u' ');
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (char16_t& unit : text) unit = alphabet[pick(random)];
  return text;
}

void CheckCommentText(DtdTextWriter& writer, const std::u16string& input) {
  // The trace narrows each unit to one char, which is enough for the ASCII alphabets used here.
  SCOPED_TRACE(std::string(input.begin(), input.end()));
  const OwnedString text = Text(input);
  const CommentWidth measured = writer.MeasureCommentText(text);
  OwnedString out;
  const std::uint16_t written = writer.WriteCommentText(&out, text, measured);
  const std::u16string result = Content(out);
  // The measured width must match both the returned count and the units actually written.
  EXPECT_EQ(written, measured.width);
  EXPECT_EQ(result.size(), measured.width);
  EXPECT_EQ(result.find(u"--"), std::u16string::npos);
  // A trailing hyphen would run into the closing "--" of the comment.
  EXPECT_FALSE(!result.empty() && result.back() == u'-');
  // Everything but the hyphens comes through in order; a blank may follow.
  std::u16string kept;
  for (char16_t unit : input) {
    if (unit != u'-') kept += unit;
  }
  std::u16string came;
  for (char16_t unit : result) {
    if (unit != u'-') came += unit;
  }
  // When the text ends in a hyphen a blank is appended, so "x-" becomes "x- ". Only that blank is
  // dropped before comparing.
  if (measured.endsWithHyphen) {
    ASSERT_FALSE(came.empty());
    EXPECT_EQ(came.back(), u' ');
    came.pop_back();
  }
  EXPECT_EQ(came, kept);
}

TEST_F(WriterTest, CommentTextNeverHoldsADelimiter) {
  struct Case {
    std::u16string text;
    std::u16string written;
  };
  // Hyphen pairs are dropped: "a--b" becomes "ab" and "a---" keeps one hyphen, becoming "a- ". A
  // single trailing hyphen gets a blank after it.
  const Case cases[] = {
      {u"a--b", u"ab"}, {u"x-", u"x- "}, {u"a---", u"a- "}, {u"----", u""},
      {u"---", u"- "},  {u"-", u"- "},   {u"", u""},        {u"-a-b-", u"-a-b- "},
  };
  for (const Case& c : cases) {
    const OwnedString text = Text(c.text);
    OwnedString out;
    writer->WriteCommentText(&out, text, writer->MeasureCommentText(text));
    EXPECT_EQ(Content(out), c.written) << std::string(c.text.begin(), c.text.end());
    CheckCommentText(*writer, c.text);
  }
  // A fixed seed makes the 2000 random rounds the same in every run.
  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  for (int round = 0; round < 2000; ++round) CheckCommentText(*writer, RandomText(random, u"a- ", 12));
}

// Reads a literal back as a parser would: strips the delimiters and resolves
// decimal character references. Fails on a bare "&" or "%", a unit above 255
// or the delimiter inside.
std::u16string ReadLiteral(const std::u16string& quoted) {
  EXPECT_GE(quoted.size(), 2u);
  if (quoted.size() < 2) return {};
  const char16_t delimiter = quoted.front();
  EXPECT_TRUE(delimiter == u'"' || delimiter == u'\'');
  EXPECT_EQ(quoted.back(), delimiter);
  std::u16string read;
  // The delimiters at both ends are skipped; only the inside is read.
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    const char16_t unit = quoted[i];
    EXPECT_NE(unit, delimiter) << "at " << i;
    EXPECT_NE(unit, u'%') << "at " << i;
    EXPECT_LE(unit, 0xFF) << "at " << i;
    if (unit != u'&') {
      read += unit;
      continue;
    }
    // A reference must be "&#", at least one digit, then ";". The value is added as one unit and i
    // moves to the ";".
    EXPECT_EQ(quoted[i + 1], u'#') << "at " << i;
    std::uint32_t value = 0;
    std::size_t j = i + 2;
    for (; j < quoted.size() && quoted[j] >= u'0' && quoted[j] <= u'9'; ++j) {
      value = value * 10 + (quoted[j] - u'0');
    }
    EXPECT_GT(j, i + 2) << "at " << i;
    EXPECT_EQ(quoted[j], u';') << "at " << i;
    read += static_cast<char16_t>(value);
    i = j;
  }
  return read;
}

TEST_F(WriterTest, QuotedLiteralsReadBackAsTheirUnits) {
  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  // The alphabet mixes both quotes, "&", "%", and the pieces of a reference, with units at 255,
  // just above it and at the top of the range, so quoting and references are both exercised.
  const std::u16string alphabet = u"\"'&%#0123456789;a \u00FF\u0100\u20AC\uFFFF";
  for (int round = 0; round < 2000; ++round) {
    const std::u16string input = RandomText(random, alphabet, 16);
    OwnedString literal = Text(input);
    ASSERT_TRUE(writer->QuoteLiteral(literal));
    EXPECT_EQ(ReadLiteral(Content(literal)), input) << "round " << round;
  }
}

}  // namespace
}  // namespace vx::dtd::test
