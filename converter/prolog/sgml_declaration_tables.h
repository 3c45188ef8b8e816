// The names an SGML declaration may use, as constant tables checked at
// compile time: the reference capacity and quantity sets, the function
// classes, the delimiter roles, the reserved names and the characters a
// naming list may hold.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "converter/io/char_classes.h"
#include "converter/prolog/recognition_table.h"

namespace sg2prs {

inline constexpr std::array<std::string_view, 17> kCapacityNames = {
    "TOTALCAP", "ENTCAP", "ENTCHCAP", "ELEMCAP", "GRPCAP",   "EXGRPCAP", "EXNMCAP",  "ATTCAP",  "ATTCHCAP",
    "AVGRPCAP", "NOTCAP", "NOTCHCAP", "IDCAP",   "IDREFCAP", "MAPCAP",   "LKSETCAP", "LKNMCAP",
};

inline constexpr std::array<std::string_view, 15> kQuantityNames = {
    "ATTCNT", "ATTSPLEN", "BSEQLEN", "DTAGLEN", "DTEMPLEN", "ENTLVL", "GRPCNT", "GRPGTCNT",
    "GRPLVL", "LITLEN",   "NAMELEN", "NORMSEP", "PILEN",    "TAGLEN", "TAGLVL",
};

struct FunctionClass {
  std::string_view Name;
  std::uint16_t Bit;
};
inline constexpr std::array<FunctionClass, 5> kFunctionClasses = {{
    {"FUNCHAR", kFunctionChar},
    {"SEPCHAR", kSeparatorChar},
    {"MSOCHAR", kMsoChar},
    {"MSICHAR", kMsiChar},
    {"MSSCHAR", kMssChar},
}};

// The roles of the built-in delimiters, then MSC, and HCRO and NESTC, which
// the HTML 4 and ISO-HTML declarations name.
inline constexpr std::array<std::string_view, 37> kDelimiterRoles = {
    "AND",  "COM",  "CRO", "DSC", "DSO",   "DTGC",  "DTGO", "ENGO", "ERO", "ETAGO", "GRPC",  "GRPO", "INGO",
    "LIT",  "LITA", "MDC", "MDO", "MINUS", "MSDC",  "MSDO", "NET",  "OPT", "OR",    "PERO",  "PIC",  "PIO",
    "PLUS", "REFC", "REP", "RNI", "SEQ",   "STAGO", "TAGC", "VI",   "MSC", "HCRO",  "NESTC",
};
static_assert(kDelimiterRoles.size() == (kDelimiterCount - 1) + 3);

// Sorted under CompareKeywords, which FindReservedName searches with.
inline constexpr std::array<std::string_view, 112> kReservedNames = {
    "ANY",      "APPINFO",  "ASN1",     "ATTLIST",  "BASESET",  "CAPACITY", "CDATA",    "CHANGES",  "CHARSET",
    "CONCUR",   "CONREF",   "CONTROLS", "CURRENT",  "DATATAG",  "DEFAULT",  "DELIM",    "DELIMLEN", "DESCSET",
    "DOCTYPE",  "DOCUMENT", "ELEMENT",  "EMPTY",    "ENDTAG",   "ENTITIES", "ENTITY",   "EXCLUDE",  "EXPLICIT",
    "FEATURES", "FIXED",    "FORMAL",   "FUNCHAR",  "FUNCTION", "GENERAL",  "ID",       "IDLINK",   "IDREF",
    "IDREFS",   "IGNORE",   "IMPLICIT", "IMPLIED",  "INCLUDE",  "INITIAL",  "INSTANCE", "LCNMCHAR", "LCNMSTRT",
    "LINK",     "LINKTYPE", "MD",       "MINIMIZE", "MODEL",    "MS",       "MSICHAR",  "MSOCHAR",  "MSSCHAR",
    "NAME",     "NAMECASE", "NAMES",    "NAMING",   "NDATA",    "NMTOKEN",  "NMTOKENS", "NO",       "NONE",
    "NONSGML",  "NOTATION", "NUMBER",   "NUMBERS",  "NUTOKEN",  "NUTOKENS", "O",        "OMITTAG",  "OTHER",
    "PACK",     "PCDATA",   "PI",       "POSTLINK", "PUBLIC",   "QUANTITY", "RANK",     "RCDATA",   "RE",
    "REQUIRED", "RESTORE",  "RS",       "SCOPE",    "SDATA",    "SDIF",     "SEPCHAR",  "SEQUENCE", "SGML",
    "SGMLREF",  "SHORTREF", "SHORTTAG", "SHUNCHAR", "SIMPLE",   "SPACE",    "SRCNT",    "SRLEN",    "STARTTAG",
    "SUBDOC",   "SWITCHES", "SYNTAX",   "SYSTEM",   "TEMP",     "UCNMCHAR", "UCNMSTRT", "UNPACK",   "UNUSED",
    "USELINK",  "USEMAP",   "VALIDATE", "YES",
};

// The only characters a naming list may hold.
inline constexpr std::string_view kNamingCharacters = "$-.:@\\^_`{}~";
static_assert(kNamingCharacters.size() == 12);

// Keywords compared with ASCII letters folded to upper case, as unsigned
// bytes: below 0, 0 or above 0.
constexpr int CompareKeywords(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool SortedByKeyword(const auto& names) {
  for (std::size_t i = 1; i < names.size(); ++i)
    if (CompareKeywords(names[i - 1], names[i]) >= 0) return false;
  return true;
}
static_assert(SortedByKeyword(kReservedNames));

}  // namespace sg2prs
