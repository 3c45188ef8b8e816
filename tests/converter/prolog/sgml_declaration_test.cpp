// SGML declarations: a template declaration with one part replaced per row,
// checked for its status, the prolog's end and all 256 class words; the
// lookup tables; refused declarations that leave nothing behind.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/prolog/sgml_declaration_tables.h"
#include "converter/prolog/sgml_sections.h"
#include "tests/converter/prolog/class_words.h"
#include "tests/converter/prolog/package_files.h"
#include "tests/converter/prolog/prolog_fixture.h"

namespace sg2prs::testing {
namespace {

// The base declaration, accepted as it stands (the row "the template" expects 0). Each row
// replaces one piece of it, so a failure points at that piece. DESCSET 0 128 0 maps only bytes 0
// to 127.
const std::string kTemplate =
    "<!SGML \"ISO 8879:1986\" CHARSET BASESET \"b\" DESCSET 0 128 0\n"
    "CAPACITY SGMLREF SCOPE DOCUMENT\n"
    "SYNTAX SHUNCHAR NONE BASESET \"b\" DESCSET 0 128 0\n"
    " FUNCTION RE 13 RS 10 SPACE 32 TAB SEPCHAR 9\n"
    " NAMING LCNMSTRT \"\" UCNMSTRT \"\" LCNMCHAR \"-.\" UCNMCHAR \"-.\"\n"
    "  NAMECASE GENERAL YES ENTITY NO\n"
    " DELIM GENERAL SGMLREF SHORTREF SGMLREF NAMES SGMLREF QUANTITY SGMLREF\n"
    "FEATURES MINIMIZE DATATAG NO OMITTAG YES RANK NO SHORTTAG YES\n"
    " LINK SIMPLE NO IMPLICIT NO EXPLICIT NO OTHER CONCUR NO SUBDOC NO FORMAL NO\n"
    "APPINFO NONE>";
const std::string kDoctype = "<!DOCTYPE d SYSTEM>";
// Byte for byte the SYNTAX section of kTemplate, so rows can find it and replace the whole
// explicit syntax with a public or system one. Any edit to one of the two must be made in the
// other too.
const std::string kExplicitSyntax =
    "SYNTAX SHUNCHAR NONE BASESET \"b\" DESCSET 0 128 0\n"
    " FUNCTION RE 13 RS 10 SPACE 32 TAB SEPCHAR 9\n"
    " NAMING LCNMSTRT \"\" UCNMSTRT \"\" LCNMCHAR \"-.\" UCNMCHAR \"-.\"\n"
    "  NAMECASE GENERAL YES ENTITY NO\n"
    " DELIM GENERAL SGMLREF SHORTREF SGMLREF NAMES SGMLREF QUANTITY SGMLREF\n";

// One case. Status is the expected DeclarationStatus: 0 accepted, 1 or 2 refused, 4 when the input
// ends or holds a NUL inside the declaration.
struct Row {
  std::string Name;
  // The first occurrence of From in the template is replaced by To, and the
  // document type declaration follows. An empty From makes To the whole
  // document.
  std::string From, To;
  std::uint32_t Status;
  std::vector<WordEdit> Changes = {};  // what the declaration edits, besides "-" and "."
  std::vector<WordEdit> Start = {};    // edits of the start table
};

// Only the first occurrence of From is replaced, so a From that occurs twice hits the earlier one.
// For example, "NONE>" matches in APPINFO NONE>, because SHUNCHAR NONE is followed by a space. A
// missing From fails the expectation and leaves the template unchanged.
std::string DocumentOf(const Row& row) {
  if (row.From.empty()) return row.To;
  std::string document = kTemplate;
  const std::size_t at = document.find(row.From);
  EXPECT_NE(at, std::string::npos) << row.Name;
  if (at != std::string::npos) document.replace(at, row.From.size(), row.To);
  return document + kDoctype;
}

// Truncated inputs (no MDC, a comment or literal left open) give 4. Parameters that are missing a
// required number or literal, a parameter entity in a naming list, and DSC instead of MDC give 1.
// Most wrong keywords, values and orders give 2. The NUL row builds its string with an explicit
// length of 15, because a plain literal would stop at the NUL.
std::vector<Row> Rows() {
  // Both are 247 characters long, and both rows expect the declaration to be refused with 2.
  const std::string longKeyword(247, 'C'), longNumber(247, '7');
  // A literal of "-." followed by 3000 dashes, 3005 bytes with its quotes. Both naming lists take
  // it, so they stay alike and the row is accepted with no class edits.
  const std::string dashes = "\"-." + std::string(3000, '-') + "\"";
  // In the class-edit rows, DESCSET ranges are clipped at 255: 250 100 UNUSED clears only 250 to
  // 255. A base of 4294967424 (2^32 + 128) changes nothing, so it does not wrap to 128. A count
  // past 64 bits still covers 200 to 255. Rows with a Start edit put 0x0011 into the start table,
  // so the result shows that the edit overwrites it. SEPCHAR 4294967305 is 2^32 + 9 and is refused
  // rather than read as 9.
  return {
      // The template itself.
      {"the template", "", kTemplate + kDoctype, 0},
      // Bad input.
      {"no parameters", "", "<!SGML>" + kDoctype, 2},
      {"no minimum literal", "\"ISO 8879:1986\" CHARSET", "CHARSET", 2},
      {"end after the name", "", "<!SGML", 4},
      {"end in a comment", "", "<!SGML \"ISO 8879:1986\" -- CHARSET", 4},
      {"end in a literal", "", "<!SGML \"ISO 8879:1986", 4},
      {"end before the MDC", "", kTemplate.substr(0, kTemplate.size() - 1), 4},
      {"a NUL byte", "SCOPE DOCUMENT", std::string("SCOPE \0DOCUMENT", 15), 4},
      {"misspelled keyword", "CHARSET", "CHARSETS", 2},
      {"SCOPE before CAPACITY", "CAPACITY SGMLREF SCOPE DOCUMENT", "SCOPE DOCUMENT CAPACITY SGMLREF", 2},
      {"a portion of no kind", "DESCSET 0 128 0", "DESCSET 0 128 0 128 32 FOO", 2},
      {"SCOPE ALL", "SCOPE DOCUMENT", "SCOPE ALL", 2},
      {"SHUNCHAR SOME", "SHUNCHAR NONE", "SHUNCHAR SOME", 2},
      {"SYNTAX SYSTEM", kExplicitSyntax, "SYNTAX SYSTEM\n", 2},
      {"a public syntax before another name", kExplicitSyntax, "SYNTAX PUBLIC \"x\" FOO\n", 2},
      {"CAPACITY NONE", "CAPACITY SGMLREF", "CAPACITY NONE", 2},
      {"an unknown function class", "TAB SEPCHAR 9", "TAB FOOCHAR 9", 2},
      {"a function character above 255", "TAB SEPCHAR 9", "TAB SEPCHAR 256", 2},
      {"a function character past 32 bits", "TAB SEPCHAR 9", "TAB SEPCHAR 4294967305", 2},
      {"a naming list with \"!\"", "LCNMSTRT \"\" UCNMSTRT \"\"", "LCNMSTRT \"!\" UCNMSTRT \"!\"", 2},
      {"a naming list with a letter", "LCNMSTRT \"\" UCNMSTRT \"\"", "LCNMSTRT \"a\" UCNMSTRT \"a\"", 2},
      {"a letter by reference", "LCNMSTRT \"\" UCNMSTRT \"\"", "LCNMSTRT \"&#97;\" UCNMSTRT \"&#97;\"", 2},
      {"unlike character lists", "UCNMCHAR \"-.\"", "UCNMCHAR \".-\"", 2},
      {"\"-\" a start and a name character", "LCNMSTRT \"\" UCNMSTRT \"\"", "LCNMSTRT \"-\" UCNMSTRT \"-\"", 2},
      {"NAMECASE GENERAL MAYBE", "GENERAL YES", "GENERAL MAYBE", 2},
      {"an unknown delimiter role", "SGMLREF SHORTREF", "SGMLREF ZZZ \"z\" SHORTREF", 2},
      {"an unreserved name replaced", "NAMES SGMLREF", "NAMES SGMLREF FOO BAR", 2},
      {"a reserved replacement", "NAMES SGMLREF", "NAMES SGMLREF ELEMENT ANY", 2},
      {"APPINFO FOO", "APPINFO NONE", "APPINFO FOO", 2},
      {"DSO for the MDC", "NONE>", "NONE[", 2},
      {"a 247-character keyword", "CHARSET", longKeyword, 2},
      {"a 247-digit number", "DESCSET 0 128 0", "DESCSET 0 " + longNumber + " 0", 2},
      {"DESCSET without a portion", "DESCSET 0 128 0", "DESCSET", 1},
      {"TOTALCAP without a number", "CAPACITY SGMLREF", "CAPACITY SGMLREF TOTALCAP", 1},
      {"NAMELEN without a number", "QUANTITY SGMLREF", "QUANTITY SGMLREF NAMELEN", 1},
      {"SUBDOC YES without a number", "SUBDOC NO", "SUBDOC YES", 1},
      {"a parameter entity in a naming list", "LCNMCHAR \"-.\"", "LCNMCHAR \"-.%x;\"", 1},
      {"DSC for the MDC", "NONE>", "NONE]", 1},
      // Accepted.
      {"a parameter entity between sections", "SCOPE DOCUMENT", "SCOPE DOCUMENT %x;", 0},
      {"SHUNCHAR CONTROLS", "SHUNCHAR NONE", "SHUNCHAR CONTROLS", 0},
      {"SHUNCHAR 127", "SHUNCHAR NONE", "SHUNCHAR 127", 0},
      {"counted features", "CONCUR NO SUBDOC NO", "CONCUR YES 2 SUBDOC YES 99", 0},
      {"a reserved name replaced", "NAMES SGMLREF", "NAMES SGMLREF IDLINK LINKID", 0},
      {"MSC and HCRO", "SGMLREF SHORTREF", "SGMLREF MSC \"]]\" HCRO \"&#38;#x\" SHORTREF", 0},
      {"a 3000-character naming list", "LCNMCHAR \"-.\" UCNMCHAR \"-.\"", "LCNMCHAR " + dashes + " UCNMCHAR " + dashes,
       0},
      {"comments and capacities", "CAPACITY SGMLREF", "CAPACITY -- c -- SGMLREF TOTALCAP 35000 -- d -- ENTCAP 2", 0},
      {"a public capacity set", "CAPACITY SGMLREF", "CAPACITY PUBLIC \"ISO 8879:1986//CAPACITY Reference//EN\"", 0},
      {"switches of a public syntax", kExplicitSyntax,
       "SYNTAX PUBLIC \"ISO 8879:1986//SYNTAX Reference//EN\" SWITCHES 94 124 9 32\n", 0},
      // The class edits.
      {"0 256 0", "DESCSET 0 128 0", "DESCSET 0 256 0", 0, {{128, 255, 1}}, {{0xE9, 0xE9, 0x0011}}},
      {"128 32 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 128 32 UNUSED", 0, {{128, 159, 0}}},
      {"160 96 32", "DESCSET 0 128 0", "DESCSET 0 128 0 160 96 32", 0, {{160, 255, 1}}, {{0xE9, 0xE9, 0x0011}}},
      {"a minimum literal clears", "DESCSET 0 128 0", "DESCSET 0 128 0 128 2 \"x\"", 0, {{128, 129, 0}}},
      {"100 60 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 100 60 UNUSED", 0},
      {"4294967424 1 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 4294967424 1 UNUSED", 0},
      {"128 0 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 128 0 UNUSED", 0},
      {"UNUSED in the syntax", "DESCSET 0 128 0\n FUNCTION", "DESCSET 0 128 0 128 32 UNUSED\n FUNCTION", 0},
      {"255 1 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 255 1 UNUSED", 0, {{255, 255, 0}}},
      {"250 100 UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 250 100 UNUSED", 0, {{250, 255, 0}}},
      {"a count past 64 bits",
       "DESCSET 0 128 0",
       "DESCSET 0 128 0 200 99999999999999999999 200",
       0,
       {{200, 255, 1}},
       {{200, 255, 0x0011}}},
      {"\"_\" starts names",
       "LCNMSTRT \"\" UCNMSTRT \"\"",
       "LCNMSTRT \"_\" UCNMSTRT \"_\"",
       0,
       {{'_', '_', 0x2040, true}}},
      {"a character list by reference", "LCNMCHAR \"-.\" UCNMCHAR \"-.\"", "LCNMCHAR \"&#45;.\" UCNMCHAR \"-&#46;\"",
       0},
      {"the public reference syntax", kExplicitSyntax, "SYNTAX PUBLIC \"ISO 8879:1986//SYNTAX Reference//EN\"\n", 0},
      {"0x93 in a comment after the literal", "CHARSET", "-- \x93 -- CHARSET", 0},
      {"0x93 in a comment after UNUSED", "DESCSET 0 128 0", "DESCSET 0 128 0 128 32 UNUSED -- \x93 --", 2},
  };
}

class SgmlDeclaration : public PrologTest {};

TEST_F(SgmlDeclaration, SectionTable) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.Name);
    const std::string document = DocumentOf(row);
    // The row's start edits are applied to the start table before the pass, and the pass is handed
    // that table.
    const ClassWords start = Edited(StartClasses(), row.Start);
    const PrologPassReport report = Pass(document, start);
    EXPECT_EQ(report.DeclarationStatus, static_cast<int>(row.Status));
    if (row.Status == 0) {
      EXPECT_EQ(report.Status, 0u);
      EXPECT_EQ(report.PrologEnd, document.size());
    } else {
      // A refused declaration gives status 1 with no prolog end, whatever its DeclarationStatus
      // is.
      EXPECT_EQ(report.Status, 1u);
      EXPECT_EQ(report.PrologEnd, 0u);
    }
    // Accepted rows expect their Changes applied on top of the edited start table. Refused rows
    // expect that table unchanged. Both then get the reference naming characters.
    const ClassWords expected = WithReferenceNaming(row.Status == 0 ? Edited(start, row.Changes) : start);
    ExpectWords(report.Classes, expected);
    // Checked per row, so both refused and accepted declarations must free every block.
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
  }
}

TEST_F(SgmlDeclaration, WithoutDeclarationOnlyNamingChanges) {
  // Neither document has a declaration at its start, so only the reference naming is applied.
  for (const std::string document : {"<!DOCTYPE d SYSTEM>", "<!-- c --><!SGML \"x\"><!DOCTYPE d>"}) {
    SCOPED_TRACE(document);
    const PrologPassReport report = Pass(document, StartClasses());
    EXPECT_EQ(report.DeclarationStatus, 0);
    ExpectWords(report.Classes, WithReferenceNaming(StartClasses()));
  }
  // A comment before the declaration means there is none, and the prolog
  // then meets a keyword other than DOCTYPE.
  EXPECT_EQ(Pass("<!-- c --><!SGML \"x\"><!DOCTYPE d>", StartClasses()).Status, 2u);
}

TEST_F(SgmlDeclaration, Tables) {
  // The lookups ignore case: "totalcap" and "taglvl" are found in lower case. A name from the
  // other table, such as NAMELEN as a capacity or TOTALCAP as a quantity, gives -1.
  // FindFunctionClass gives 0 for an unknown class.
  EXPECT_EQ(FindCapacity("totalcap"), 0);
  EXPECT_EQ(FindCapacity("LKNMCAP"), 16);
  EXPECT_EQ(FindCapacity("NAMELEN"), -1);
  EXPECT_EQ(FindQuantity("taglvl"), 14);
  EXPECT_EQ(FindQuantity("TOTALCAP"), -1);
  EXPECT_EQ(FindFunctionClass("msschar"), kMssChar);
  EXPECT_EQ(FindFunctionClass("FOOCHAR"), 0);
  for (std::size_t i = 0; i < kReservedNames.size(); ++i) {
    std::string lower(kReservedNames[i]);
    // Each char is converted to unsigned char before std::tolower, because negative char values
    // are outside what tolower accepts.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Each reserved name, lowercased, must be found at its own index, so no earlier entry shadows
    // it.
    EXPECT_EQ(FindReservedName(lower.c_str()), static_cast<int>(i)) << lower;
  }
  // The empty string, one letter, LINKID, a reserved word with an extra letter, and a non-ASCII
  // byte must all be -1.
  for (const char* name : {"", "A", "LINKID", "ZZZ", "YESS", "\xE9"}) EXPECT_EQ(FindReservedName(name), -1) << name;
}

// XML's declaration where sgml-data is installed, else one refused the same
// way.
TEST_F(SgmlDeclaration, RefusedDeclarationClosesTheDocument) {
  // An empty result means sgml-data is not installed. The fallback declaration is then used, and
  // it is refused with the same result.
  const std::string xml = PackageFile("sgml-data", "declaration/xml.dcl");
  const std::string path = Write((xml.empty() ? "<!SGML \"x\" CHARSET BASESET \"b\" DESCSET 0 9 UNUSED CAPACITY NONE>"
                                              : testing_support::ReadWhole(xml)) +
                                 kDoctype);
  // Counts the entries in /proc/self/fd. The iterator's own descriptor is present in both counts,
  // so they stay comparable.
  auto descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = descriptors();
  // Three runs, so that a descriptor or block left behind by each refused pass adds up to a
  // visible change.
  for (int i = 0; i < 3; ++i) {
    InstanceStartRecord start{};
    EXPECT_EQ(RunPrologPass(path.c_str(), &start), 1u);
    // With status 1, no instance start is recorded, and the offset stays 0.
    EXPECT_EQ(start.Offset, 0u);
  }
  EXPECT_EQ(descriptors(), before);
  EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
}

}  // namespace
}  // namespace sg2prs::testing
