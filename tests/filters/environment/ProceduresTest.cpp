// The service procedures called directly, one table of cases per family.
// Units from 256 up go through every procedure that uses a 256-entry table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OwnedString.h"
#include "ServiceProcedures.h"

namespace vx::env {
namespace {

// Truncates to 16 bits, as the procedures take 16-bit lengths; every text here is far shorter.
uint16_t Size(const std::u16string& text) { return static_cast<uint16_t>(text.size()); }

using MatchProc = uint16_t (*)(const Matcher*, const char16_t*, uint16_t);

// accepted is how many leading units the matcher takes, 0 when it rejects the first one.
struct MatchCase {
  const char* name;
  MatchProc match;
  std::u16string text;
  uint16_t accepted;
};

TEST(Matchers, AcceptWhatTheirTypeAllows) {
  // Seventy letters is past the 64-unit cap that names and titles stop at, while name tokens take
  // all 70.
  const std::u16string letters70(70, u'n');
  // One letter then 63 hyphens is exactly 64 units; the extra hyphen appended in its case must be
  // left out.
  const std::u16string name64 = u"a" + std::u16string(63, u'-');
  const MatchCase cases[] = {
      {"white space 160", &ScanWhiteSpace, u"\u00A0", 1},
      {"white space 161", &ScanWhiteSpace, u"\u00A1", 0},
      {"white space 0x2000", &ScanWhiteSpace, u"\u2000", 0},
      {"white space 0x120 (low bits 32)", &ScanWhiteSpace, u"\u0120", 0},
      {"white space tab", &ScanWhiteSpace, u"\tx", 1},
      {"white space empty", &ScanWhiteSpace, u"", 0},
      {"line CR LF", &ScanLineTermination, u"\r\nx", 2},
      {"line LF CR", &ScanLineTermination, u"\n\r", 2},
      {"line CR CR", &ScanLineTermination, u"\r\r", 1},
      {"line LF", &ScanLineTermination, u"\n", 1},
      {"line letter", &ScanLineTermination, u"a\n", 0},
      {"line empty", &ScanLineTermination, u"", 0},
      {"name of 70 letters", &ScanSgmlName, letters70, 64},
      {"name of 64", &ScanSgmlName, name64 + u"-", 64},
      {"name digit first", &ScanSgmlName, u"1a", 0},
      {"name Latin-1 and CJK", &ScanSgmlName, u"\u00E9t\u4E00.x y", 5},
      {"name times sign", &ScanSgmlName, u"a\u00D7", 1},
      {"name token", &ScanSgmlNameToken, u"-1.a b", 4},
      {"name token no limit", &ScanSgmlNameToken, letters70, 70},
      {"number", &ScanSgmlNumber, u"0123a", 4},
      {"number of other digits", &ScanSgmlNumber, u"\u0661", 0},
      {"number token", &ScanSgmlNumberToken, u"1a", 2},
      {"number token letter first", &ScanSgmlNumberToken, u"a1", 0},
      {"title", &ScanTitle, letters70, 64},
      {"title short", &ScanTitle, u"abc", 3},
      {"path drive", &ScanOsPathName, u"C:\\abc\\", 6},
      {"path dots", &ScanOsPathName, u"..\\a.txt", 8},
      {"path long name", &ScanOsPathName, u"abcdefghij", 8},
      {"path extension", &ScanOsPathName, u"name.text", 8},
      {"path components", &ScanOsPathName, u"\\dir\\file.c x", 11},
      {"path digit is no drive", &ScanOsPathName, u"1:x", 1},
      {"path wide letter", &ScanOsPathName, u"ab\u0100", 2},
  };
  // Each type matcher is called directly with a null matcher and only the text and its length.
  for (const MatchCase& c : cases) {
    EXPECT_EQ(c.match(nullptr, c.text.data(), Size(c.text)), c.accepted) << c.name;
  }
  // A one-unit text is never read past its end.
  const char16_t cr = u'\r';
  // A lone unit rather than a string, so looking at the unit after CR would go past the object
  // instead of landing on a terminator.
  EXPECT_EQ(ScanLineTermination(nullptr, &cr, 1), 1);
  // Path-name characters stop at ';' and at U+0100, giving 2 and 1.
  EXPECT_EQ(CountPathNameChars(u"ab;c", 4), 2);
  EXPECT_EQ(CountPathNameChars(u"a\u0100", 2), 1);
}

TEST(Matchers, CaselessPrefixComparesThroughTheFoldTable) {
  struct Case {
    std::u16string pattern, text;
    uint16_t accepted;
  };
  const Case cases[] = {
      {u"e", u"\u00C9", 1},                                                      // é pattern, É text: both fold to E
      {u"--", u"--x", 2},        {u"--", u"-x", 0},         {u"abc", u"ab", 0},  // pattern longer than the text
      {u"\u00DF", u"\u00DF", 1},                                                 // ß is itself in the fold table
      {u"\u00DF", u"b", 0},      {u"\u0100", u"\u0100", 1},                      // units from 256 compare raw
      {u"\u0100", u"\u0101", 0}, {u"", u"abc", 0},
  };
  for (const Case& c : cases) {
    OwnedString pattern(nullptr, c.pattern.data(), Size(c.pattern));
    // The procedure gets the address of the matcher inside the table, built with 1 as its minimum
    // length, and the table lives only for this case.
    const CaselessMatcherTable table{{&MatchCaselessPrefix, 1}, &pattern};
    EXPECT_EQ(MatchCaselessPrefix(&table.matcher, c.text.data(), Size(c.text)), c.accepted);
  }
}

// An atom counts as 1 for the three units and 0 for an empty text, while the standard length
// counts units.
TEST(Metrics, AtomAndStandardLength) {
  EXPECT_EQ(MeasureAtomLength(nullptr, u"abc", 3), 1);
  EXPECT_EQ(MeasureAtomLength(nullptr, u"", 0), 0);
  EXPECT_EQ(MeasureStandardLength(nullptr, u"abc", 3), 3);
}

using CompareProc = int32_t (*)(const Comparer*, const char16_t*, const char16_t*, uint16_t, uint16_t);

struct CompareCase {
  const char* name;
  CompareProc compare;
  std::u16string a, b;
  int32_t order;
};

TEST(Comparers, OrderAsTheirRulesSay) {
  const CompareCase cases[] = {
      {"caseless é E", &CompareCaseless, u"\u00E9", u"E", 0},
      {"sensitive é E", &CompareCaseSensitive, u"\u00E9", u"E", 1},
      {"sensitive prefix", &CompareCaseSensitive, u"ab", u"abc", -1},
      {"sensitive equal", &CompareCaseSensitive, u"ab", u"ab", 0},
      {"caseless ß B", &CompareCaseless, u"\u00DF", u"B", 1},
      {"caseless wide", &CompareCaseless, u"\u0101", u"\u0100", 1},
      {"caseless wide against byte", &CompareCaseless, u"\u0100", u"\u00FF", 1},
      {"visual E e", &CompareVisualOrder, u"E", u"e", -1},
      {"visual e é", &CompareVisualOrder, u"e", u"\u00E9", -1},
      {"visual E é", &CompareVisualOrder, u"E", u"\u00E9", -1},
      {"visual é é", &CompareVisualOrder, u"\u00E9", u"\u00E9", 0},
      {"visual ab A B space C", &CompareVisualOrder, u"ab", u"AB C", -1},
      {"visual wide", &CompareVisualOrder, u"\u0100", u"\u0101", -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(c.compare(nullptr, c.a.data(), c.b.data(), Size(c.a), Size(c.b)), c.order) << c.name;
    // Each case runs both ways and expects the negated order back, so every comparer must be
    // antisymmetric on these pairs.
    EXPECT_EQ(c.compare(nullptr, c.b.data(), c.a.data(), Size(c.b), Size(c.a)), -c.order) << c.name << " reversed";
  }
}

TEST(Seeker, BestBreak) {
  struct Case {
    std::u16string text;
    uint16_t position, result;
  };
  const Case cases[] = {
      {u"abc def", 0, 3},  {u"abc,def", 0, 4},
      {u"abcdef", 2, 2},   {u"ab c", 2, 2},      // the unit at the position itself is not looked at
      {u"abc", 9, 3},                            // a position beyond the length gives the length
      {u"", 0, 0},         {u"a\u00A1b", 0, 0},  // ¡ is not ASCII punctuation
      {u"a\u0121b", 0, 0},                       // nor is a unit from 256 up
      {u"a~b", 0, 2},      {u"a\u0001b", 0, 1},
  };
  // A space breaks at its own index and punctuation just after itself, 3 for "abc def" and 4 for
  // "abc,def"; with no break the start position comes back.
  for (const Case& c : cases) {
    EXPECT_EQ(FindBestBreak(nullptr, c.text.data(), Size(c.text), c.position), c.result)
        << std::string(c.text.begin(), c.text.end());
  }
  // position + 1 does not wrap at the top of the 16-bit range.
  const char16_t space = u' ';
  EXPECT_EQ(FindBestBreak(nullptr, &space, 1, 0xFFFF), 1);
}

TEST(Mutators, MapInPlaceAndReportTheirSize) {
  std::u16string text = u"a\u00FE\u00DF\u00FF\u00F7\u0101z";
  // Only ASCII letters and þ/Þ change; ß, ÿ, ÷ and U+0101 pass through, and the return is the unit
  // count, not a byte count.
  EXPECT_EQ(MapUpperCase(nullptr, text.data(), Size(text)), Size(text));
  EXPECT_EQ(text, u"A\u00DE\u00DF\u00FF\u00F7\u0101Z");
  EXPECT_EQ(MapLowerCase(nullptr, text.data(), Size(text)), Size(text));
  EXPECT_EQ(text, u"a\u00FE\u00DF\u00FF\u00F7\u0101z");

  uint16_t bytes = 0;
  EXPECT_EQ(MapUpperCaseSize(nullptr, &bytes, text.data(), 7), 7);
  // The byte size is two per unit plus two: 2 * 7 + 2 = 16.
  EXPECT_EQ(bytes, 16);
  // A null size pointer is allowed, and only the unit count comes back.
  EXPECT_EQ(MapLowerCaseSize(nullptr, nullptr, text.data(), 7), 7);
  // 0xFFFF units would need 2 * 65535 + 2 = 131072 bytes, so the size is held at 0xFFFF.
  EXPECT_EQ(MapLowerCaseSize(nullptr, &bytes, nullptr, 0xFFFF), 0xFFFF);
  EXPECT_EQ(bytes, 0xFFFF);  // saturated, not wrapped
}

TEST(IdentityFormat, ConvertsNothingAndCountsUnits) {
  char16_t text[] = u"abc";
  EXPECT_EQ(IdentityConvert(nullptr, text, 3, 8), 3);
  uint16_t bytes = 0;
  EXPECT_EQ(IdentityConvertSize(nullptr, &bytes, text, 3), 3);
  // Three units take 2 * 3 + 2 = 8 bytes; 40000 units would take 80002, beyond 16 bits, so the
  // size stops at 0xFFFF.
  EXPECT_EQ(bytes, 8);
  EXPECT_EQ(IdentityConvertSize(nullptr, &bytes, text, 40000), 40000);
  EXPECT_EQ(bytes, 0xFFFF);
  // Counts units up to the terminator, 3 here.
  EXPECT_EQ(WideTextLength(nullptr, text), 3);
  EXPECT_EQ(WideTextByteSize(nullptr, text, 3), 8);
  EXPECT_EQ(WideTextByteSize(nullptr, text, 0xFFFF), 0xFFFF);
}

}  // namespace
}  // namespace vx::env
