// SGML declarations shipped in Debian packages, read in place: each one, with
// a document type declaration after it, gives its status and class words;
// three of them go before real documents.
#include <string>
#include <vector>

#include "platform/test_hooks.h"
#include "tests/converter/prolog/class_words.h"
#include "tests/converter/prolog/package_files.h"
#include "tests/converter/prolog/prolog_fixture.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

// Appended after every declaration so that each pass also meets a document type declaration. The
// string is 19 bytes, so a row with status 0 expects the prolog to end at the declaration's size
// plus 19.
const std::string kDoctype = "<!DOCTYPE d SYSTEM>";

// The DocBook and HTML declarations make 128-159 UNUSED.
const std::vector<WordEdit> kLatin1 = {{128, 159, 0}, {160, 255, 1}};

// One declaration file and the result expected from it. Package and Suffix are handed to
// PackageFile to find the file, and Status is compared with the report's DeclarationStatus.
// HighBytes are edits to the start class words, applied before the name-character edits.
struct Declaration {
  std::string Package, Suffix;
  std::uint32_t Status;
  std::vector<WordEdit> HighBytes;
  std::string NameCharacters;  // each gets 0x1020
};

// Rows are grouped by the naming characters their declarations add. DocBook 2.4.1 and 3.0 add
// "-.", DocBook 3.1 to 4.5 add "-._", the three HTML 4 and 15445 declarations add "-._:", and the
// older HTML ones add "-.". The two XML declarations expect status 2, with no high-byte edits but
// still "-.".
std::vector<Declaration> Declarations() {
  std::vector<Declaration> rows;
  for (const char* version : {"2.4.1", "3.0"})
    rows.push_back({"docbook", std::string("dtd/") + version + "/docbook.dcl", 0, kLatin1, "-."});
  for (const char* version : {"3.1", "4.0", "4.1", "4.2", "4.3", "4.4", "4.5"})
    rows.push_back({"docbook", std::string("dtd/") + version + "/docbook.dcl", 0, kLatin1, "-._"});
  for (const char* suffix : {"html/dtd/4.0/HTML4.decl", "html/dtd/4.01/HTML4.decl", "html/dtd/iso-15445/15445.dcl"})
    rows.push_back({"sgml-data", suffix, 0, kLatin1, "-._:"});
  for (const char* suffix : {"html/dtd/html-2.decl", "html/dtd/html-2-i18n.decl", "html/dtd/html-3.decl",
                             "html/dtd/html-3.2.decl", "html/dtd/html-970421.decl"})
    rows.push_back({"sgml-data", suffix, 0, kLatin1, "-."});
  // This declaration clears 128 to 160, one byte more than kLatin1 does. It sets 161 to 254 to 1
  // and clears 255.
  rows.push_back({"sgml-data", "declaration/japan.dcl", 0, {{128, 160, 0}, {161, 254, 1}, {255, 255, 0}}, "-."});
  // The three Big5 declarations set every byte from 128 to 255 to 1 and add ":" as a name
  // character.
  for (const char* suffix : {"declaration/big5sgml.decl", "declaration/big5sgmltight.decl", "declaration/big5xml.decl"})
    rows.push_back({"sgml-data", suffix, 0, {{128, 255, 1}}, "-.:"});
  rows.push_back({"linuxdoc-tools", "linuxdoc-tools/sgml.dcl", 0, {{128, 159, 0}, {160, 254, 1}, {255, 255, 0}}, "-."});
  for (const char* suffix : {"declaration/xml.dcl", "declaration/xml1n.dcl"})
    rows.push_back({"sgml-data", suffix, 2, {}, "-."});
  return rows;
}

// The declaration in a file: linuxdoc-tools' is a mail that names "<!SGML"
// before the declaration it carries.
std::string DeclarationText(const std::string& path) {
  const std::string text = ReadWhole(path);
  // rfind takes the last `<!SGML "`, so the earlier mentions of the same words in the mail text
  // are cut off and only the declaration from there to the end is parsed.
  if (path.ends_with("linuxdoc-tools/sgml.dcl")) return text.substr(text.rfind("<!SGML \""));
  return text;
}

// The high-byte edits go first and the name characters after them, so a name character inside an
// edited range keeps 0x1020. For example, names "-._" on kLatin1 give two range edits followed by
// three one-character edits: '-', '.' and '_'.
ClassWords ExpectedClasses(const ClassWords& start, const std::vector<WordEdit>& highBytes, const std::string& names) {
  ClassWords expected = Edited(start, highBytes);
  for (const char ch : names) expected = Edited(expected, {{ch, ch, 0x1020, true}});
  return expected;
}

class RealDeclarations : public PrologTest {};

// Every row runs, whether or not its package is installed, through REQUIRE_PACKAGE_FILE. The trace
// names the failing row.
TEST_F(RealDeclarations, EachDeclarationAlone) {
  for (const Declaration& row : Declarations()) {
    SCOPED_TRACE(row.Package + ": " + row.Suffix);
    const std::string path = PackageFile(row.Package, row.Suffix);
    REQUIRE_PACKAGE_FILE(path, row.Package + " (" + row.Suffix + ")");
    const std::string declaration = DeclarationText(path);
    const PrologPassReport report = Pass(declaration + kDoctype, StartClasses());
    EXPECT_EQ(report.DeclarationStatus, static_cast<int>(row.Status));
    // A declaration with status 0 makes the prolog end just after kDoctype, that is, at the whole
    // input. A refused one leaves the end at 0.
    EXPECT_EQ(report.PrologEnd, row.Status == 0 ? declaration.size() + kDoctype.size() : 0u);
    ExpectWords(report.Classes, ExpectedClasses(StartClasses(), row.HighBytes, row.NameCharacters));
  }
}

// The prolog should end inside the real document, so each case gives its offset together with the
// bytes found there. A changed package file then fails on the substring check instead of on a bare
// number.
class DeclarationBeforeDocument : public PrologTest {
 protected:
  // The declaration and then the document: the prolog ends `end` bytes into
  // the document, before `following`.
  void Expect(const std::string& declaration, const std::string& document, std::uint32_t end,
              const std::string& following, const ClassWords& classes) {
    const PrologPassReport report = Pass(declaration + document, StartClasses());
    EXPECT_EQ(report.DeclarationStatus, 0);
    EXPECT_EQ(report.Status, 0u);
    // The offset counts from the start of the joined input, so the declaration's size is added to
    // the offset inside the document.
    EXPECT_EQ(report.PrologEnd, declaration.size() + end);
    EXPECT_EQ(document.substr(end, following.size()), following);
    ExpectWords(report.Classes, classes);
  }
};

TEST_F(DeclarationBeforeDocument, DocbookManPage) {
  const std::string declaration = PackageFile("docbook", "dtd/4.1/docbook.dcl");
  const std::string document = PackageFile("man-db", "examples/manpage.example.sgml");
  REQUIRE_PACKAGE_FILE(declaration, "docbook");
  REQUIRE_PACKAGE_FILE(document, "man-db");
  // 1320 is the same offset that real_prologs checks for this man page on its own. The
  // declaration's own DOCTYPE-free prolog part adds only its size.
  Expect(ReadWhole(declaration), ReadWhole(document), 1320, "\n\n<refentry>",
         ExpectedClasses(StartClasses(), kLatin1, "-._"));
}

TEST_F(DeclarationBeforeDocument, Html401Example) {
  const std::string declaration = PackageFile("sgml-data", "html/dtd/4.01/HTML4.decl");
  const std::string document = PackageFile("sgml-data", "examples/html-4.01.html");
  REQUIRE_PACKAGE_FILE(declaration, "sgml-data");
  REQUIRE_PACKAGE_FILE(document, "sgml-data");
  Expect(ReadWhole(declaration), ReadWhole(document), 50, "\n<html>", ExpectedClasses(StartClasses(), kLatin1, "-._:"));
}

TEST_F(DeclarationBeforeDocument, LinuxdocExample) {
  const std::string declaration = PackageFile("linuxdoc-tools", "linuxdoc-tools/sgml.dcl");
  const std::string document = PackageFile("linuxdoc-tools", "example/example.sgml.gz");
  REQUIRE_PACKAGE_FILE(declaration, "linuxdoc-tools");
  REQUIRE_PACKAGE_FILE(document, "linuxdoc-tools");
  // DeclarationText strips the mail around the linuxdoc declaration, and the example is
  // gzip-compressed, so it is decompressed before joining.
  Expect(DeclarationText(declaration), Decompressed(document), 26, "\n\n<!--",
         ExpectedClasses(StartClasses(), {{128, 159, 0}, {160, 254, 1}, {255, 255, 0}}, "-."));
}

TEST_F(DeclarationBeforeDocument, EveryRefusedAllocation) {
  const std::string declaration = PackageFile("docbook", "dtd/4.1/docbook.dcl");
  const std::string document = PackageFile("man-db", "examples/manpage.example.sgml");
  REQUIRE_PACKAGE_FILE(declaration, "docbook");
  REQUIRE_PACKAGE_FILE(document, "man-db");
  // The joined text is written to a file because InspectPrologPass reads from a path.
  const std::string path = Write(ReadWhole(declaration) + ReadWhole(document));
  const ClassWords start = StartClasses();
  // Armed with 0, nothing is refused. The run only counts allocation attempts, and every nth from
  // 1 to that count is then refused once.
  platform::FailAllocations(0);
  const PrologPassReport clean = InspectPrologPass(path.c_str(), start.data());
  const std::uint64_t attempts = platform::AttemptsSinceArmed();
  ASSERT_EQ(clean.Status, 0u);
  // More than 20 attempts keeps the loop from passing on a trivially small run.
  ASSERT_GT(attempts, 20u);
  for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
    SCOPED_TRACE(nth);
    platform::FailAllocations(nth);
    const PrologPassReport report = InspectPrologPass(path.c_str(), start.data());
    // Disarmed at once, so the test's own allocations for expectations and traces are never
    // refused.
    platform::FailAllocations(0);
    // A refused allocation can still end in success. Such a run must match the clean run exactly.
    if (report.Status == 0) {
      EXPECT_EQ(report.PrologEnd, clean.PrologEnd);
      ExpectWords(report.Classes, clean.Classes);
    } else if (report.DeclarationStatus > 0) {
      // Refused in the declaration: the pass is not opened.
      EXPECT_EQ(report.DeclarationStatus, 2);
      EXPECT_EQ(report.Status, 1u);
      // When the declaration is refused, only reference naming is applied to the start words, as
      // SgmlDeclaration.SectionTable also expects.
      ExpectWords(report.Classes, WithReferenceNaming(start));
    } else {
      // Otherwise the pass itself failed, either while opening (1) or while reading (2), and it
      // reports no prolog end.
      EXPECT_TRUE(report.Status == 2 || report.Status == 1) << report.Status;
      EXPECT_EQ(report.PrologEnd, 0u);
    }
    // Checked after each run, so a block leaked on any single refusal path stops the test at that
    // nth.
    ASSERT_EQ(ConversionHeap->LiveBlocks(), 0u);
  }
}

}  // namespace
}  // namespace sg2prs::testing
