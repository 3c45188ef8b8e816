// Catalog resolution through the library: each row writes its catalogs into
// a fresh directory ("@" stands for it), resolves the identifiers with
// vxCreateInput and checks the opened file by its description and its first
// line (every file holds its own name).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EntityManagerLibrary.h"
#include "EntityManagerOptions.h"
#include "ExternalIdentifier.h"
#include "tests/support/scratch_directory.h"

namespace vx::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Each row of the table is checked in its own scratch directory, with "@" in its file texts and
// identifiers replaced by that directory's path.
struct CatalogCase {
  const char* what;
  Files files;  // name and text; the catalog is "main.cat"
  // A nullopt passes a null pointer rather than an empty string. This is how the PUBLIC "" row
  // tests a missing public identifier.
  std::optional<std::string> publicId;
  std::optional<std::string> systemId;
  const char* expected;  // the file opened, relative to "@"; null: no stream
};

// The search resumes after the text just inserted, so an "@" inside dir is never replaced again.
// For example, "@/a @/b" with dir "/t" becomes "/t/a @/b"; the next search starts at 0+2=2, finds
// "@" at 5, and the result is "/t/a /t/b".
std::string Substitute(std::string text, const std::string& dir) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size())) {
    text.replace(at, 1, dir);
  }
  return text;
}

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library_.Ok()) << library_.Error(); }

  // Writes `files` and a file for every name a row may open, runs the
  // resolution and checks the result.
  void Check(const CatalogCase& c, const std::vector<std::string>& targets) {
    // A fresh directory for each row keeps one row's catalogs and files from answering another
    // row's look-up.
    testing_support::ScratchDirectory dir;
    const std::string root = dir.Path().string();
    // Targets are written first, each holding its own name. The row's files come second, so a row
    // may replace a target.
    for (const std::string& target : targets) Make(dir, target, target);
    for (const auto& [name, text] : c.files) Make(dir, name, Substitute(text, root));
    // This option string names the row's main.cat as the catalog that createInput reads.
    const std::string options = "-I " + root + "/main.cat";
    std::u16string publicId, systemId;
    // Identifiers go through the same substitution, so a system identifier can be an absolute path
    // into the row's directory.
    if (c.publicId) publicId = Wide(Substitute(*c.publicId, root));
    if (c.systemId) systemId = Wide(Substitute(*c.systemId, root));
    vxInputStream* stream = library_.createInput(0, options.c_str(), c.publicId ? publicId.c_str() : nullptr,
                                                 c.systemId ? systemId.c_str() : nullptr);
    // When no file is expected, the stream must be null. The close still runs so that a stream
    // opened in error is not left open.
    if (c.expected == nullptr) {
      EXPECT_EQ(stream, nullptr) << c.what << ": opened " << library_.Describe(stream);
      library_.closeInput(stream);
      return;
    }
    ASSERT_NE(stream, nullptr) << c.what;
    // The description must be the absolute path of the expected file. Its first line must equal
    // the relative name, since every target holds its own name.
    EXPECT_EQ(library_.Describe(stream), root + "/" + c.expected) << c.what;
    EXPECT_EQ(library_.FirstLine(stream), c.expected) << c.what;
    library_.closeInput(stream);
  }

  // Parent directories are made first, so names such as "out/a.dtd" or "sub/inner.cat" can be
  // written.
  static void Make(const testing_support::ScratchDirectory& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
    dir.Write(name, text);
  }

  EntityManagerLibrary library_;
};

TEST_F(CatalogTest, Table) {
  // Every file that any row may open is written into every row's directory. A wrong resolution
  // then opens a real file and fails on its name or content, instead of failing only by giving no
  // stream.
  const std::vector<std::string> targets = {
      "pub.dtd",   "sys.dtd",   "first.dtd", "second.dtd", "plain.dtd", "empty.dtd", "out/a.dtd",    "dtdx/a.dtd",
      "DTD/a.dtd", "sub/r.dtd", "sub/i.dtd", "abs/x.dtd",  "c.dtd",     "q--q.dtd",  "hash.dtd",     "real.dtd",
      "o.dtd",     "s.dtd",     "decl.dcl",  "doc.dtd",    "u.dtd",     "e.dtd",     "fallback.dtd", "with blanks.dtd",
      "sp.dtd",    "self.dtd",  "b.dtd",     "m.dtd",      "d.dtd",     "r.dtd"};
  // In the FILE rows, "FILE @/dtd @/out" maps "@/dtd/a.dtd" to "@/out/a.dtd". For "@/dtdx/a.dtd"
  // the prefix does not end at a word boundary, and for "@/DTD/a.dtd" the case differs, so in both
  // the system identifier itself is opened.
  const CatalogCase cases[] = {
      {"the longer public key wins",
       {{"main.cat", "SYSTEM s.dtd sys.dtd\nPUBLIC \"-//A//DTD Long Name//EN\" pub.dtd"}},
       "-//A//DTD Long Name//EN",
       "s.dtd",
       "pub.dtd"},
      {"the longer system key wins",
       {{"main.cat", "PUBLIC \"-//A//X//EN\" pub.dtd\nSYSTEM a/long/system/identifier sys.dtd"}},
       "-//A//X//EN",
       "a/long/system/identifier",
       "sys.dtd"},
      {"equal keys: the first",
       {{"main.cat", "PUBLIC \"-//A//X//EN\" first.dtd\nPUBLIC \"-//a//x//en\" second.dtd"}},
       "-//A//X//EN",
       std::nullopt,
       "first.dtd"},
      {"PUBLIC \"\" does not match a missing identifier",
       {{"main.cat", "PUBLIC \"\" empty.dtd"}},
       std::nullopt,
       "@/plain.dtd",
       "plain.dtd"},
      {"FILE appends the rest", {{"main.cat", "FILE @/dtd @/out"}}, std::nullopt, "@/dtd/a.dtd", "out/a.dtd"},
      {"FILE ends at a word boundary", {{"main.cat", "FILE @/dtd @/out"}}, std::nullopt, "@/dtdx/a.dtd", "dtdx/a.dtd"},
      {"FILE compares case", {{"main.cat", "FILE @/dtd @/out"}}, std::nullopt, "@/DTD/a.dtd", "DTD/a.dtd"},
      {"a relative name", {{"main.cat", "PUBLIC \"-//A//R//EN\" sub/r.dtd"}}, "-//A//R//EN", std::nullopt, "sub/r.dtd"},
      {"a catalog in a sub-directory",
       {{"main.cat", "CALL sub/inner.cat"}, {"sub/inner.cat", "PUBLIC \"-//A//I//EN\" i.dtd"}},
       "-//A//I//EN",
       std::nullopt,
       "sub/i.dtd"},
      {"an absolute name",
       {{"main.cat", "PUBLIC \"-//A//Abs//EN\" \"@/abs/x.dtd\""}},
       "-//A//Abs//EN",
       std::nullopt,
       "abs/x.dtd"},
      {"comments inline, across lines and after an entry",
       {{"main.cat", "PUBLIC -- one -- \"-//A//C//EN\" -- two\nlines -- c.dtd -- after --\n"}},
       "-//A//C//EN",
       std::nullopt,
       "c.dtd"},
      {"-- inside a quoted name",
       {{"main.cat", "PUBLIC \"-//A//Q--Q//EN\" \"q--q.dtd\""}},
       "-//A//Q--Q//EN",
       std::nullopt,
       "q--q.dtd"},
      {"a # line",
       {{"main.cat", "# PUBLIC \"-//A//H//EN\" hash.dtd\n  PUBLIC \"-//A//H//EN\" real.dtd"}},
       "-//A//H//EN",
       std::nullopt,
       "real.dtd"},
      {"OVERRIDE YES keeps the next entry",
       {{"main.cat", "OVERRIDE YES\nPUBLIC \"-//A//O//EN\" o.dtd"}},
       "-//A//O//EN",
       std::nullopt,
       "o.dtd"},
      {"entries skipped with their arguments",
       {{"main.cat",
         "DTDDECL \"-//A//S//EN\" decl.dcl\nENTITY %x \"-//A//S//EN\"\n"
         "DOCTYPE \"-//A//S//EN\" doc.dtd\nBASE \"-//A//S//EN\"\nPUBLIC \"-//A//S//EN\" s.dtd"}},
       "-//A//S//EN",
       std::nullopt,
       "s.dtd"},
      {"an unknown word is skipped alone",
       {{"main.cat", "FROBNICATE PUBLIC \"-//A//U//EN\" u.dtd"}},
       "-//A//U//EN",
       std::nullopt,
       "u.dtd"},
      {"a keyword without its arguments at the end",
       {{"main.cat", "SYSTEM other.dtd e.dtd\nPUBLIC \"-//A//E//EN\""}},
       "-//A//E//EN",
       "@/fallback.dtd",
       "fallback.dtd"},
      {"a quoted name with blanks",
       {{"main.cat", "PUBLIC '-//A//B//EN' \"with blanks.dtd\""}},
       "-//A//B//EN",
       std::nullopt,
       "with blanks.dtd"},
      {"public identifiers compare blanks and case as SGML does",
       {{"main.cat", "PUBLIC \"-//a//dtd  Spaced\t\tName//en\" sp.dtd"}},
       "  -//A//DTD Spaced Name//EN ",
       std::nullopt,
       "sp.dtd"},
      {"a catalog that calls itself",
       {{"main.cat", "CALL main.cat\nCATALOG ./main.cat\nPUBLIC \"-//A//Self//EN\" self.dtd"}},
       "-//A//Self//EN",
       std::nullopt,
       "self.dtd"},
      {"a cycle of two",
       {{"main.cat", "CALL a.cat"}, {"a.cat", "CALL b.cat"}, {"b.cat", "CALL a.cat\nPUBLIC \"-//A//Cycle//EN\" b.dtd"}},
       "-//A//Cycle//EN",
       std::nullopt,
       "b.dtd"},
      {"a missing catalog",
       {{"main.cat", "CALL missing.cat\nPUBLIC \"-//A//M//EN\" m.dtd"}},
       "-//A//M//EN",
       std::nullopt,
       "m.dtd"},
      {"a directory as catalog",
       {{"main.cat", "CALL sub\nCALL sub/\nPUBLIC \"-//A//D//EN\" d.dtd"}, {"sub/r.dtd", "sub/r.dtd"}},
       "-//A//D//EN",
       std::nullopt,
       "d.dtd"},
      {"an unclosed quote and comment",
       {{"main.cat", "PUBLIC \"-//A//R//EN\" r.dtd\nPUBLIC \"open\n-- never closed"}},
       "-//A//R//EN",
       std::nullopt,
       "r.dtd"},
      {"neither identifier", {{"main.cat", "PUBLIC \"-//A//X//EN\" pub.dtd"}}, std::nullopt, std::nullopt, nullptr},
      {"no entry and no system identifier",
       {{"main.cat", "PUBLIC \"-//A//X//EN\" pub.dtd"}},
       "-//A//Y//EN",
       std::nullopt,
       nullptr},
      {"a name that is a directory",
       {{"main.cat", "PUBLIC \"-//A//Dir//EN\" sub"}},
       "-//A//Dir//EN",
       std::nullopt,
       nullptr},
  };
  // The rows share only the library; each builds its own directory inside Check.
  for (const CatalogCase& c : cases) Check(c, targets);
}

// Thirty-three catalogs are chained, each with its own entry and a CALL to the next. Only the
// first 32 are read, so the 32nd entry resolves and the 33rd does not.
TEST_F(CatalogTest, TheFirst32CatalogsOfAChainCount) {
  Files chain;
  for (int k = 1; k <= 33; ++k) {
    const std::string name = k == 1 ? "main.cat" : "c" + std::to_string(k) + ".cat";
    chain.push_back({name, "PUBLIC \"-//A//Chain " + std::to_string(k) + "//EN\" " + std::to_string(k) +
                               ".dtd\nCALL c" + std::to_string(k + 1) + ".cat"});
  }
  // Both 32.dtd and 33.dtd exist, so the 33rd row fails only because its catalog is never read,
  // not because its file is missing.
  Check({"the 32nd", chain, "-//A//Chain 32//EN", std::nullopt, "32.dtd"}, {"32.dtd", "33.dtd"});
  Check({"the 33rd", chain, "-//A//Chain 33//EN", std::nullopt, nullptr}, {"32.dtd", "33.dtd"});
}

TEST_F(CatalogTest, IdentifiersBeyondEightBitsNameNoFile) {
  testing_support::ScratchDirectory dir;
  // A file named ":" is present. A narrowing that kept only the low byte of U+263A would find it,
  // so the null results below show that no such narrowing happens.
  dir.Write(":.dtd", ":.dtd");
  dir.Write("main.cat", "PUBLIC \"-//A//\xFF//EN\" \":.dtd\"");
  const std::string options = "-I " + (dir / "main.cat");
  // U+263A would narrow to ":"; it names no 8-bit file.
  const std::u16string smiley = Wide(dir.Path().string() + "/") + u"\u263A.dtd";
  EXPECT_EQ(library_.createInput(0, options.c_str(), nullptr, smiley.c_str()), nullptr);
  EXPECT_EQ(library_.createInput(0, "", nullptr, smiley.c_str()), nullptr);
  // A public identifier with such a unit matches no entry.
  const std::u16string publicId = u"-//A//\u01FF//EN";
  // The unit U+01FF has the low byte 0xFF, the byte the catalog entry holds. Matching no entry
  // shows that public identifiers are not narrowed to their low bytes either.
  EXPECT_EQ(library_.createInput(0, options.c_str(), publicId.c_str(), nullptr), nullptr);
  // The identifier ends at its first 0 unit.
  const std::u16string cut = Wide(dir / ":.dtd") + u'\0' + u"\u263A";
  vxInputStream* stream = library_.createInput(0, "", nullptr, cut.c_str());
  EXPECT_NE(stream, nullptr);
  library_.closeInput(stream);
}

// With no catalog, or one that cannot be read, the system identifier is returned as it is. With
// neither identifier, the result is empty.
TEST(ExternalIdentifierTest, WithoutACatalogTheSystemIdentifierStands) {
  const EntityManagerOptions none;
  EXPECT_EQ(ResolveExternalIdentifier(none, u"-//A//X//EN", u"dir/a.dtd"), "dir/a.dtd");
  EXPECT_EQ(ResolveExternalIdentifier(none, nullptr, nullptr), "");
  EntityManagerOptions unreadable;
  unreadable.catalog = "/nonexistent/catalog";
  EXPECT_EQ(ResolveExternalIdentifier(unreadable, nullptr, u"dir/a.dtd"), "dir/a.dtd");
}

}  // namespace
}  // namespace vx::test
