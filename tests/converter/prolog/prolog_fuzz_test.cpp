// A fixed number of mutated real and hand-written prologs and SGML
// declarations (PROLOG_FUZZ_CASES sets another): every pass ends with a status
// of the prolog parser, leaves nothing allocated, and on success ends inside
// the document after a ">" (or after a reference, when parameter entities
// could have supplied it). The declaration edits only the bytes 128 to 255
// and the naming characters, and only in the ways it can; a refused one leaves
// the classes of a document without a declaration.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "converter/prolog/sgml_declaration_tables.h"
#include "tests/converter/prolog/class_words.h"
#include "tests/converter/prolog/package_files.h"
#include "tests/converter/prolog/prolog_fixture.h"
#include "tests/support/case_counts.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

// Four hand-written texts come first, then whichever of the listed files are present; a missing
// file only makes the corpus smaller and skips nothing.
std::vector<std::string> Corpus() {
  std::vector<std::string> corpus = {
      "<!DOCTYPE d [ <!ENTITY % e 'x'> <!ELEMENT (a|b) - O (#PCDATA|%e;)* -(c) +(d)> ]>x",
      "<!SGML \"ISO 8879:1986\" CHARSET -- c -- BASESET \"b\" DESCSET 0 128 0 128 32 UNUSED 160 96 160\n"
      "CAPACITY SGMLREF TOTALCAP 99 SCOPE DOCUMENT SYNTAX SHUNCHAR CONTROLS 0 1 127 BASESET \"b\" DESCSET 0 256 0\n"
      "FUNCTION RE 13 RS 10 SPACE 32 TAB SEPCHAR 9 NAMING LCNMSTRT \"_\" UCNMSTRT \"_\" LCNMCHAR \"-.\"\n"
      "UCNMCHAR \"-.\" NAMECASE GENERAL YES ENTITY NO DELIM GENERAL SGMLREF HCRO \"&#38;#x\" SHORTREF NONE\n"
      "NAMES SGMLREF QUANTITY SGMLREF NAMELEN 64 FEATURES MINIMIZE DATATAG NO OMITTAG YES RANK NO SHORTTAG YES\n"
      "LINK SIMPLE NO IMPLICIT NO EXPLICIT NO OTHER CONCUR NO SUBDOC YES 9 FORMAL NO APPINFO NONE>\n<!DOCTYPE d>",
      "<?pi x?><!-- a -- -- b --><!DOCTYPE d SYSTEM \"d\" [ <![ %e; [ <![ IGNORE [ ]]> ]]> "
      "<!ATTLIST a b (x|y) #FIXED 'x' c NOTATION (n) #IMPLIED> <!ENTITY g SYSTEM 'g' NDATA n [a=1 b]> "
      "<!SHORTREF m \"&#RS;\" e> <!USEMAP m a> <!NOTATION n PUBLIC 'n'> ]>",
      "<!DOCTYPE d [ <!ENTITY % p \"&#37;q;\"> <!ENTITY % q \"%p;\"> <!ENTITY % r MD 'ELEMENT a - - ANY'> %r; ]>",
  };
  for (const char* path :
       {"/usr/share/doc/man-db/examples/manpage.example.sgml", "/usr/share/doc/sgml-data/examples/html-4.01.html",
        "/usr/share/doc/docbook/examples/docbk45.sgml"})
    if (std::filesystem::exists(path)) corpus.push_back(ReadWhole(path));
  // The HTML DTD is read as the internal subset of a document type declaration.
  if (std::filesystem::exists("/usr/share/sgml/html/dtd/4.01/strict.dtd"))
    corpus.push_back("<!DOCTYPE HTML [\n" + ReadWhole("/usr/share/sgml/html/dtd/4.01/strict.dtd") + "\n]>");
  // Each SGML declaration found through its package's file list is followed by a document type
  // declaration, so the pass has a prolog to go on to after it.
  for (const auto& [package, suffix] :
       std::vector<std::pair<std::string, std::string>>{{"docbook", "dtd/4.1/docbook.dcl"},
                                                        {"sgml-data", "html/dtd/4.01/HTML4.decl"},
                                                        {"sgml-data", "declaration/japan.dcl"},
                                                        {"sgml-data", "declaration/big5sgml.decl"},
                                                        {"sgml-data", "declaration/xml.dcl"},
                                                        {"linuxdoc-tools", "linuxdoc-tools/sgml.dcl"}})
    if (const std::string path = PackageFile(package, suffix); !path.empty())
      corpus.push_back(ReadWhole(path) + "<!DOCTYPE d SYSTEM>");
  return corpus;
}

// Longer than the 246 characters the table test shows a name may have.
const std::string kLongName(300, 'n');
// Pieces inserted whole: delimiters, keywords, separators, a NUL byte, a byte above 127, a long
// number, and parts of SGML declaration syntax.
const std::string kPieces[] = {"<!",
                               "<![",
                               "]]>",
                               "--",
                               "%",
                               "%e;",
                               "&#",
                               "&#37;",
                               ";",
                               "\"",
                               "'",
                               "(",
                               ")",
                               ">",
                               "[",
                               "]",
                               "#",
                               " ",
                               "\r",
                               "\n",
                               "<?",
                               "IGNORE",
                               "INCLUDE",
                               "<!ENTITY % e '",
                               kLongName,
                               "\xFF",
                               std::string(1, '\0'),
                               "123456789012345678901234567890",
                               " UNUSED ",
                               " 128 32 ",
                               "\"-.\"",
                               "\"_\"",
                               "\"&#45;\"",
                               " -- \x93 -- ",
                               " SGMLREF ",
                               " BASESET \"b\" DESCSET 0 256 0 "};

std::string Mutate(std::string text, std::mt19937& random) {
  // pick(n) is uniform over 0 to n inclusive.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  // One to eight edits.
  const int edits = static_cast<int>(pick(7)) + 1;
  for (int i = 0; i < edits; ++i) {
    // at may equal the size, which inserts at the end or leaves the text whole when truncating.
    const std::size_t at = pick(text.size());
    switch (pick(4)) {
      case 0:
        // Overwrites one byte with any value from 0 to 255, using the last byte when at is the
        // size; an empty text is left alone.
        if (!text.empty()) text[std::min(at, text.size() - 1)] = static_cast<char>(pick(255));
        break;
      case 1: {
        text.insert(at, kPieces[pick(std::size(kPieces) - 1)]);
        break;
      }
      case 2: text.erase(at, pick(40)); break;
      // Copies up to 200 characters from a random place to at; substr stops at the end of the
      // text, and a start at the end copies nothing.
      case 3: text.insert(at, text.substr(pick(text.size()), pick(200))); break;
      // Only draw 4 reaches here: the text is cut at at.
      default: text.resize(at); break;
    }
  }
  return text;
}

bool IsNamingCharacter(int byte) {
  // Bytes above 127 never count, whatever kNamingCharacters holds.
  return byte < 128 && kNamingCharacters.find(static_cast<char>(byte)) != std::string_view::npos;
}

void CheckDeclaration(const PrologPassReport& report, const ClassWords& start) {
  ASSERT_GE(report.DeclarationStatus, 0);
  const int status = report.DeclarationStatus;
  EXPECT_TRUE(status == 0 || status == 1 || status == 2 || status == 4) << status;
  // A refused declaration must leave the classes of a document without one: the start classes with
  // - and . made name characters.
  if (status != 0) {
    ExpectWords(report.Classes, WithReferenceNaming(start));
    return;
  }
  // An accepted declaration must leave the mode stack holding only content mode.
  EXPECT_EQ(report.DeclarationModeDepth, 1);
  EXPECT_EQ(report.DeclarationTopMode, kContentMode);
  constexpr std::uint16_t kNamingBits = kLowerNameStart | kUpperNameStart | kLowerNameChar | kUpperNameChar;
  // Per byte: above 127 the word is kept or set to 0 or 1; a naming character keeps all its
  // non-naming bits and every bit it started with, so it may gain, say, kUpperNameChar but lose
  // nothing; every other byte must be unchanged.
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint16_t word = report.Classes[byte];
    if (byte >= 128)
      EXPECT_TRUE(word == start[byte] || word == 0 || word == 1) << byte << ": " << word;
    else if (IsNamingCharacter(byte))
      EXPECT_TRUE((word & ~kNamingBits) == (start[byte] & ~kNamingBits) && (word & start[byte]) == start[byte])
          << byte << ": " << word;
    else
      EXPECT_EQ(word, start[byte]) << byte;
  }
}

// The cases: as many as the test reached in the 30 s that it once ran for, on
// a core of its own (86,708 in the plain build, 15,719 in the sanitizer build),
// so that every machine now runs the same ones.
int Cases() {
  const char* configured = std::getenv("PROLOG_FUZZ_CASES");
  // A set, non-empty PROLOG_FUZZ_CASES wins; atoi reads text that is not a number as 0, which
  // gives no runs and so fails the last check.
  if (configured && *configured) return std::atoi(configured);
  return testing_support::CaseCount(90000, 16000);
}

TEST_F(PrologTest, MutatedProloguesEndCleanly) {
  const int cases = Cases();
  const std::vector<std::string> corpus = Corpus();
  const testing_support::TestSeed seed(2026);
  std::mt19937 random(seed);
  int runs = 0;
  // Stops at the first failing case, so failing.sgm holds the document that failed.
  while (runs < cases && !HasFailure()) {
    // The corpus entries are taken in turn, and each run mutates a fresh copy of its entry.
    const std::string document = Mutate(corpus[runs % corpus.size()], random);
    const PrologPassReport report = Pass(document, StartClasses());
    // Declared after the pass, so the label marks only the checks below.
    SCOPED_TRACE("run " + std::to_string(runs));
    CheckDeclaration(report, StartClasses());
    EXPECT_TRUE(report.Status == 0 || report.Status == 1 || report.Status == 2 || report.Status == 4 ||
                report.Status == 6)
        << report.Status;
    if (report.Status == 0) {
      EXPECT_LE(report.PrologEnd, document.size());
      EXPECT_GT(report.PrologEnd, 0u);
      // With parameter entities declared, the prolog may end just after a reference rather than a
      // >, so the last byte is checked only when there are none.
      if (report.Parameters.empty() && report.PrologEnd > 0) {
        EXPECT_EQ(document[report.PrologEnd - 1], '>');
      }
    } else {
      // A pass that does not succeed reports no prolog end.
      EXPECT_EQ(report.PrologEnd, 0u);
    }
    // Each pass must free everything it took, whatever its status.
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
    // The failing document is written to the scratch directory as failing.sgm for replay.
    if (HasFailure()) Write(document, "failing.sgm");
    ++runs;
  }
  // The number of runs made goes into the test's recorded properties.
  RecordProperty("runs", runs);
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace sg2prs::testing
