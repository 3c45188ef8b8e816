#pragma once
// Every fixed piece of text the DTD writer composes declarations from, by
// index. Three ranges are indexed by arithmetic: declared value v (1 to 15)
// is kDeclaredValueBase + v, default kind k (17 to 21) kDefaultKindBase + k,
// minimization m (0 to 3) kMinimizationBase + m.

#include <array>
#include <cstdint>
#include <string_view>

namespace vx::dtd {

enum Keyword : std::uint8_t {
  kDoctypeOpen = 0,
  kSubsetOpen = 1,
  kSubsetClose = 2,
  kElementOpen = 3,
  kAttlistOpen = 4,
  kDeclarationClose = 5,
  kGroupOpen = 6,
  kGroupClose = 7,
  kOrConnector = 8,
  kSeqConnector = 9,
  kAndConnector = 10,
  kPlusIndicator = 11,
  kStarIndicator = 12,
  kOptIndicator = 13,
  kExclusionOpen = 14,
  kInclusionOpen = 15,
  kPcdataContent = 16,
  kRcdataContent = 17,
  kCdataKeyword = 18,
  kSdataKeyword = 19,
  kNdataKeyword = 20,
  kPiKeyword = 21,
  kSubdocKeyword = 22,
  kEmptyContent = 23,
  kAnyContent = 24,
  kUnknownToken = 25,
  kDeclaredValueBase = 25,  // + 1 (CDATA) to 15 (NOTATION): entries 26 to 40
  kNotationKeyword = 40,
  kDefaultKindBase = 24,  // + 17 (#FIXED) to 21 (#CONREF): entries 41 to 45
  kIndent = 46,
  kLineEnd = 47,
  kSpace = 48,
  kBlank = 49,
  kTwoBlanks = 50,
  kQuote = 51,
  kApostrophe = 52,
  kMinimizationBase = 53,  // + 0 ("- - ") to 3 ("O O ")
  kCommentDelimiter = 57,
  kTitleOpen = 58,
  kNotationOpen = 59,
  kPublicKeyword = 60,
  kSystemKeyword = 61,
  kNotationAssociation = 62,
  kEntityOpen = 63,
  kValueIndicator = 64,
  kDefaultValueKeyword = 65,
  kPercent = 66,
  kReferenceClose = 67,
  kMarkupOpen = 68,
  kCommentClose = 69,
  kDataAttributesClose = 70,
  kEmptyCommentDecl = 71,
  kKeywordCount = 72,
};

inline constexpr std::array<std::u16string_view, kKeywordCount> kKeywords = {
    u"<!DOCTYPE ",
    u" [",
    u"]>",
    u"<!ELEMENT ",
    u"<!ATTLIST ",
    u" >",
    u"(",
    u")",
    u" | ",
    u" , ",
    u" & ",
    u"+",
    u"*",
    u"?",
    u" -",
    u" +",
    u"(#PCDATA)",
    u" RCDATA ",
    u" CDATA ",
    u" SDATA ",
    u" NDATA ",
    u" PI ",
    u" SUBDOC ",
    u" EMPTY ",
    u" ANY ",
    u" *** UNKNOWN TOKEN *** ",
    u" CDATA ",
    u" NAME ",
    u" NAMES ",
    u" NMTOKEN ",
    u" NMTOKENS ",
    u" NUMBER ",
    u" NUMBERS ",
    u" NUTOKEN ",
    u" NUTOKENS ",
    u" ENTITY ",
    u" ENTITIES ",
    u" ID ",
    u" IDREF ",
    u" IDREFS ",
    u" NOTATION ",
    u" #FIXED ",
    u" #REQUIRED ",
    u" #IMPLIED ",
    u" #CURRENT ",
    u" #CONREF ",
    u"               ",
    u"\r\n",
    u" ",
    u" ",
    u"  ",
    u"\"",
    u"'",
    u"- - ",
    u"- O ",
    u"O - ",
    u"O O ",
    u"--",
    u"--<Title>",
    u"<!NOTATION ",
    u" PUBLIC ",
    u" SYSTEM ",
    u" #NOTATION ",
    u"<!ENTITY ",
    u" = ",
    u" #DEFAULT ",
    u"%",
    u";",
    u"<!",
    u"-->\r\n",
    u" ]",
    u"<!>",
};

// The entries are written as UTF-16 at once: they are ASCII and hold no
// character reference, so decoding them from 8-bit text would change nothing.
consteval bool KeywordsArePlainAscii() {
  for (std::u16string_view keyword : kKeywords) {
    if (keyword.empty()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      if (keyword[i] > 0x7F) return false;
      if (keyword[i] == u'&' && i + 1 < keyword.size() && keyword[i + 1] == u'#') return false;
    }
  }
  return true;
}
static_assert(KeywordsArePlainAscii());
static_assert(kKeywords[kIndent].size() == 15);
static_assert(kKeywords[kDeclaredValueBase + 15] == u" NOTATION ");
static_assert(kKeywords[kDefaultKindBase + 21] == u" #CONREF ");
static_assert(kKeywords[kMinimizationBase + 3] == u"O O ");

}  // namespace vx::dtd
