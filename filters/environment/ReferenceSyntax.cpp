#include "ReferenceSyntax.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CharacterTables.h"

namespace vx::env {
namespace {

// The general delimiters in alphabetical order of their names: AND, COM, CRO,
// DSC, DSO, DTGC, DTGO, ERO, ETAGO, GRPC, GRPO, LIT, LITA, MDC, MDO, MINUS,
// MSC, NET, OPT, OR, PERO, PIC, PIO, PLUS, REFC, REP, RNI, SEQ, STAGO, TAGC, VI.
constexpr std::u16string_view kDelimiterTexts[] = {
    u"&",  u"--", u"&#", u"]", u"[", u"]", u"[",  u"&", u"</", u")", u"(", u"\"", u"'", u">", u"<!", u"-",
    u"]]", u"/",  u"?",  u"|", u"%", u">", u"<?", u"+", u";",  u"*", u"#", u",",  u"<", u">", u"=",
};

// The short reference delimiters in the standard's order. RE is 13, RS 10,
// TAB 9, SPACE 32; the blank-sequence mark is the letter B.
constexpr std::u16string_view kShortReferenceTexts[] = {
    u"\t", u"\r", u"\n", u"\nB", u"\n\r", u"\nB\r", u"B\r", u" ", u"BB", u"\"", u"#", u"%", u"'", u"(", u")", u"*",
    u"+",  u",",  u"-",  u"--",  u":",    u";",     u"=",   u"@", u"[",  u"]",  u"^", u"_", u"{", u"|", u"}", u"~",
};

constexpr std::u16string_view kReservedNameTexts[] = {
    u"ANY",     u"ATTLIST",  u"CDATA",    u"CONREF",  u"CURRENT", u"DEFAULT",  u"DOCTYPE",  u"ELEMENT",
    u"EMPTY",   u"ENDTAG",   u"ENTITIES", u"ENTITY",  u"FIXED",   u"ID",       u"IDLINK",   u"IDREF",
    u"IDREFS",  u"IGNORE",   u"IMPLIED",  u"INCLUDE", u"INITIAL", u"LINK",     u"LINKTYPE", u"MD",
    u"MS",      u"NAME",     u"NAMES",    u"NDATA",   u"NMTOKEN", u"NMTOKENS", u"NOTATION", u"NUMBER",
    u"NUMBERS", u"NUTOKEN",  u"NUTOKENS", u"O",       u"PCDATA",  u"PI",       u"POSTLINK", u"PUBLIC",
    u"RCDATA",  u"RE",       u"REQUIRED", u"RESTORE", u"RS",      u"SDATA",    u"SHORTREF", u"SIMPLE",
    u"SPACE",   u"STARTTAG", u"SUBDOC",   u"SYSTEM",  u"TEMP",    u"USELINK",  u"USEMAP",
};

static_assert(std::size(kDelimiterTexts) == kGeneralDelimiterCount);
static_assert(std::size(kShortReferenceTexts) == kShortReferenceCount);
static_assert(std::size(kReservedNameTexts) == kReservedNameCount);

// ATTCNT, ATTSPLEN, BSEQLEN, DTAGLEN, DTEMPLEN, ENTLVL, GRPCNT, GRPGTCNT,
// GRPLVL, LITLEN, NAMELEN, NORMSEP, PILEN, TAGLEN, TAGLVL.
constexpr std::array<uint32_t, kQuantityCount> kQuantities = {
    40, 960, 960, 16, 16, 16, 32, 96, 16, 240, 8, 2, 240, 960, 24,
};

consteval std::array<uint16_t, 128> IdentityCodes() {
  std::array<uint16_t, 128> codes{};
  for (uint16_t i = 0; i < 128; ++i) codes[i] = i;
  return codes;
}
constexpr std::array<uint16_t, 128> kCodeTable = IdentityCodes();

// The pool: an empty entry, then the delimiters, the short references and the
// reserved names, each zero-terminated.
template <size_t N>
consteval size_t PoolUnits(const std::u16string_view (&list)[N]) {
  size_t units = 0;
  for (std::u16string_view text : list) units += text.size() + 1;
  return units;
}
constexpr size_t kDelimitersAt = 1;
constexpr size_t kShortReferencesAt = kDelimitersAt + PoolUnits(kDelimiterTexts);
constexpr size_t kReservedNamesAt = kShortReferencesAt + PoolUnits(kShortReferenceTexts);
constexpr size_t kPoolUnits = kReservedNamesAt + PoolUnits(kReservedNameTexts);

consteval std::array<char16_t, kPoolUnits> MakePool() {
  std::array<char16_t, kPoolUnits> pool{};
  size_t at = 1;
  auto add = [&](const auto& list) {
    for (std::u16string_view text : list) {
      for (char16_t unit : text) pool[at++] = unit;
      pool[at++] = 0;
    }
  };
  add(kDelimiterTexts);
  add(kShortReferenceTexts);
  add(kReservedNameTexts);
  return pool;
}
constexpr std::array<char16_t, kPoolUnits> kPool = MakePool();

// Pointers into the pool for one list starting at `at`; `M` is the list's
// size, plus one when it ends with a null pointer.
template <size_t M, size_t N>
consteval std::array<const char16_t*, M> PoolPointers(const std::u16string_view (&list)[N], size_t at) {
  std::array<const char16_t*, M> pointers{};
  for (size_t i = 0; i < N; ++i) {
    pointers[i] = kPool.data() + at;
    at += list[i].size() + 1;
  }
  return pointers;
}
constexpr auto kDelimiters = PoolPointers<kGeneralDelimiterCount>(kDelimiterTexts, kDelimitersAt);
constexpr auto kShortReferences = PoolPointers<kShortReferenceCount + 1>(kShortReferenceTexts, kShortReferencesAt);
constexpr auto kReservedNames = PoolPointers<kReservedNameCount + 1>(kReservedNameTexts, kReservedNamesAt);

}  // namespace

constinit const ConcreteSyntax kDefaultConcreteSyntax = {
    .reserved = 0,
    .CodeTable = kCodeTable.data(),
    .CharClasses = kCharClassTable.data(),
    .CaseFold = kCaseFoldTable.data(),
    .DelimiterPool = kPool.data(),
    .NameCaseEntity = 1,
    .NameCaseGeneral = 1,
    .Delimiters = kDelimiters.data(),
    .ShortReferences = kShortReferences.data(),
    .ReservedNames = kReservedNames.data(),
    .Quantities = kQuantities.data(),
};

}  // namespace vx::env
