// The default concrete syntax record: the reference delimiter set, short
// references, reserved names and quantities, and the pool they live in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ConcreteSyntax.h"
#include "ReferenceSyntax.h"

namespace vx::env {
namespace {

const ConcreteSyntax& Syntax() { return kDefaultConcreteSyntax; }

std::vector<std::u16string> List(const char16_t* const* list, size_t count) {
  return std::vector<std::u16string>(list, list + count);
}

TEST(ReferenceSyntax, GeneralDelimitersInTheOrderOfTheirNames) {
  const std::vector<std::u16string> expected = {
      u"&",   // AND
      u"--",  // COM
      u"&#",  // CRO
      u"]",   // DSC
      u"[",   // DSO
      u"]",   // DTGC
      u"[",   // DTGO
      u"&",   // ERO
      u"</",  // ETAGO
      u")",   // GRPC
      u"(",   // GRPO
      u"\"",  // LIT
      u"'",   // LITA
      u">",   // MDC
      u"<!",  // MDO
      u"-",   // MINUS
      u"]]",  // MSC
      u"/",   // NET
      u"?",   // OPT
      u"|",   // OR
      u"%",   // PERO
      u">",   // PIC
      u"<?",  // PIO
      u"+",   // PLUS
      u";",   // REFC
      u"*",   // REP
      u"#",   // RNI
      u",",   // SEQ
      u"<",   // STAGO
      u">",   // TAGC
      u"=",   // VI
  };
  EXPECT_EQ(List(Syntax().Delimiters, kGeneralDelimiterCount), expected);

  // Their first characters are exactly the delimiter-character class.
  std::set<unsigned> firsts;
  for (int i = 0; i < kGeneralDelimiterCount; ++i) firsts.insert(Syntax().Delimiters[i][0]);
  std::set<unsigned> classed;
  for (unsigned c = 0; c < 65536; ++c) {
    if (LookupFloor(Syntax().CharClasses, static_cast<uint16_t>(c)) & ClassDelimiterChar) {
      classed.insert(c);
    }
  }
  EXPECT_EQ(firsts, classed);
}

TEST(ReferenceSyntax, ShortReferencesAndReservedNames) {
  const std::vector<std::u16string> shortReferences = {
      u"\t", u"\r", u"\n", u"\nB", u"\n\r", u"\nB\r", u"B\r", u" ", u"BB", u"\"", u"#", u"%", u"'", u"(", u")", u"*",
      u"+",  u",",  u"-",  u"--",  u":",    u";",     u"=",   u"@", u"[",  u"]",  u"^", u"_", u"{", u"|", u"}", u"~"};
  EXPECT_EQ(List(Syntax().ShortReferences, kShortReferenceCount), shortReferences);
  EXPECT_EQ(Syntax().ShortReferences[kShortReferenceCount], nullptr);

  const std::vector<std::u16string> names = List(Syntax().ReservedNames, kReservedNameCount);
  EXPECT_EQ(Syntax().ReservedNames[kReservedNameCount], nullptr);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::u16string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names.front(), u"ANY");
  EXPECT_EQ(names[25], u"NAME");
  EXPECT_EQ(names.back(), u"USEMAP");
}

TEST(ReferenceSyntax, QuantitiesFlagsAndCodeTable) {
  const std::vector<uint32_t> quantities(Syntax().Quantities, Syntax().Quantities + kQuantityCount);
  // ATTCNT ATTSPLEN BSEQLEN DTAGLEN DTEMPLEN ENTLVL GRPCNT GRPGTCNT GRPLVL
  // LITLEN NAMELEN NORMSEP PILEN TAGLEN TAGLVL
  EXPECT_EQ(quantities, (std::vector<uint32_t>{40, 960, 960, 16, 16, 16, 32, 96, 16, 240, 8, 2, 240, 960, 24}));
  EXPECT_EQ(Syntax().reserved, 0u);
  EXPECT_EQ(Syntax().NameCaseEntity, 1u);
  EXPECT_EQ(Syntax().NameCaseGeneral, 1u);
  for (unsigned i = 0; i < 128; ++i) EXPECT_EQ(Syntax().CodeTable[i], i);
  EXPECT_TRUE(Syntax().IsSgmlNameChar(u'-'));
  EXPECT_TRUE(Syntax().IsSgmlNameChar(0xE9));
  EXPECT_TRUE(Syntax().IsSgmlNameChar(0x4E00));
  EXPECT_FALSE(Syntax().IsSgmlNameChar(0xD7));
  EXPECT_FALSE(Syntax().IsSgmlNameChar(u' '));
}

TEST(ReferenceSyntax, PoolStartsEmptyAndHoldsEveryString) {
  const char16_t* pool = Syntax().DelimiterPool;
  EXPECT_EQ(pool[0], 0);
  // Every string is laid out in the pool, one after another, so the last
  // reserved name ends the pool; each pointer lies between its start and end.
  const char16_t* last = Syntax().ReservedNames[kReservedNameCount - 1];
  const char16_t* end = last + std::u16string(last).size() + 1;
  auto inPool = [&](const char16_t* text) { return text > pool && text < end; };
  for (int i = 0; i < kGeneralDelimiterCount; ++i) EXPECT_TRUE(inPool(Syntax().Delimiters[i]));
  for (int i = 0; i < kShortReferenceCount; ++i) EXPECT_TRUE(inPool(Syntax().ShortReferences[i]));
  for (int i = 0; i < kReservedNameCount; ++i) EXPECT_TRUE(inPool(Syntax().ReservedNames[i]));
  EXPECT_EQ(Syntax().Delimiters[0], pool + 1);
}

}  // namespace
}  // namespace vx::env
