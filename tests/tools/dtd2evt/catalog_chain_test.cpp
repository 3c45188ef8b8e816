// dtd2evt and the chain of catalogs it reads, run as a user runs it: an
// output that is a catalog of the chain (one named with -c, the default
// catalog, a CATALOG or DELEGATE entry, through links) is refused and left as
// it is; a catalog that is no regular file (a FIFO, a pipe) is read once; a
// catalog named but not read is said once, with the reason. Every run goes
// under a timeout, and the default catalog is a private tree laid out as
// Debian's (a link to a super catalog that names the packages' catalogs),
// read through the tests' own build of dtd2evt: no test reads or writes
// the machine's /etc/sgml.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::ReadWhole;
using testing_support::ScratchDirectory;
// A hang fails (exit 124).
const auto Sh = testing_support::RunUnderTimeout;

// A shell word for a path inside a script that Sh quotes whole.
std::string Word(const std::string& path) { return "\"" + path + "\""; }

// Every file under `directory` (links as their targets' names), by its
// path there.
std::map<std::string, std::string> Tree(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = std::filesystem::relative(entry.path(), directory).string();
    if (entry.is_symlink())
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = ReadWhole(entry.path().string());
    else
      files[name] = entry.is_directory() ? "(directory)" : "(special)";
  }
  return files;
}

constexpr const char* kPublicA = "-//T//ENTITIES A//EN";
constexpr const char* kPublicB = "-//T//ENTITIES B//EN";

// The files of the runs, "@" standing for their directory in every text:
// - the default catalog etc/catalog, a link to var/supercatalog, which names
//   etc/pkg.cat, whose DELEGATE entry names etc/delegated.cat;
// - ab.cat, a plain catalog of both entities, and the DTD ab.dtd that reads
//   them.
class CatalogChain : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"etc", "var", "share"}) std::filesystem::create_directory(dir_.Path() / folder);
    Write("var/supercatalog", "CATALOG @/etc/pkg.cat\n");
    std::filesystem::create_symlink("../var/supercatalog", dir_.Path() / "etc/catalog");
    Write("etc/pkg.cat", std::string("PUBLIC \"") + kPublicA + "\" ../share/a.ent\nPUBLIC \"" + kPublicB +
                             "\" ../share/b.ent\nDELEGATE \"-//D\" delegated.cat\n");
    Write("etc/delegated.cat", "PUBLIC \"-//D//ENTITIES D//EN\" d.ent\n");
    Write("share/a.ent", "<!ELEMENT a - - EMPTY>\n");
    Write("share/b.ent", "<!ELEMENT b - - EMPTY>\n");
    // Absolute names: a catalog read from a pipe has no folder of its own.
    Write("ab.cat",
          std::string("PUBLIC \"") + kPublicA + "\" @/share/a.ent\nPUBLIC \"" + kPublicB + "\" @/share/b.ent\n");
    Write("ab.dtd", std::string("<!ENTITY % a PUBLIC \"") + kPublicA + "\" \"sys-a.ent\">%a;\n<!ENTITY % b PUBLIC \"" +
                        kPublicB + "\" \"sys-b.ent\">%b;\n");
    Write("sys-a.ent", "<!ELEMENT sysa - - EMPTY>\n");
    Write("sys-b.ent", "<!ELEMENT sysb - - EMPTY>\n");
    Write("empty.cat", "");
  }

  std::string At(std::string text) const {
    const std::string root = dir_.Path().string();
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
      text.replace(at, 1, root);
    return text;
  }
  std::string Write(const std::string& name, const std::string& text) const { return dir_.Write(name, At(text)); }

  // The command words of dtd2evt, and of its build whose default catalog is
  // `catalog`.
  static std::string Dtd2evt() { return Word(DTD2EVT_PATH); }
  std::string WithDefault(const std::string& catalog) const {
    return "VX_TEST_DEFAULT_CATALOG=" + Word(At(catalog)) + " " + Word(DTD2EVT_PRIVATE_CATALOG_PATH);
  }

  // The events of ab.dtd through the plain catalog `catalog`.
  std::string Reference(const std::string& catalog) const {
    const std::string out = dir_ / "reference.evt";
    const auto run = Sh(Dtd2evt() + " -c " + Word(At(catalog)) + " " + Word(dir_ / "ab.dtd") + " " + Word(out));
    EXPECT_EQ(run.Exit, 0) << run.Printed;
    const std::string events = ReadWhole(out);
    std::filesystem::remove(out);
    return events;
  }

  ScratchDirectory dir_;
};

// Each row runs in a tree as SetUp leaves it; "@" stands for its directory.
struct Row {
  const char* What;
  std::string Script;
  int Exit;
  std::string Printed;
  // The plain catalog through which ab.dtd gives the events expected in
  // @/out.evt; empty: no out.evt is left.
  std::string Events = {};
};

// No output replaces a catalog of the chain, whichever name it is given:
// the run ends before it begins, the catalog is left as it is and nothing is
// left beside it.
TEST_F(CatalogChain, AnOutputThatIsACatalogOfTheChainIsRefused) {
  Write("outer.cat", "CATALOG \"my.cat\"\n");
  Write("my.cat", std::string("PUBLIC \"") + kPublicA + "\" share/a.ent\n");
  std::filesystem::create_hard_link(dir_ / "etc/pkg.cat", dir_ / "hard.cat");
  const std::string dtd = Word(dir_ / "ab.dtd");
  const std::string refusal = ": is the input @/etc/catalog, which is left as it is\n";
  const Row rows[] = {
      {"a CATALOG entry of a -c catalog", Dtd2evt() + " -c @/outer.cat " + dtd + " @/my.cat", 1,
       "dtd2evt: @/my.cat: is the input @/my.cat, which is left as it is\n"},
      {"the default catalog's link", WithDefault("@/etc/catalog") + " " + dtd + " @/etc/catalog", 1,
       "dtd2evt: @/etc/catalog" + refusal},
      {"the file the link names", WithDefault("@/etc/catalog") + " " + dtd + " @/var/supercatalog", 1,
       "dtd2evt: @/var/supercatalog" + refusal},
      {"a CATALOG entry of the default catalog", WithDefault("@/etc/catalog") + " " + dtd + " @/etc/pkg.cat", 1,
       "dtd2evt: @/etc/pkg.cat: is the input @/etc/pkg.cat, which is left as it is\n"},
      {"a hard link to one", WithDefault("@/etc/catalog") + " " + dtd + " @/hard.cat", 1,
       "dtd2evt: @/hard.cat: is the input @/etc/pkg.cat, which is left as it is\n"},
      {"a DELEGATE entry's catalog", WithDefault("@/etc/catalog") + " " + dtd + " @/etc/delegated.cat", 1,
       "dtd2evt: @/etc/delegated.cat: is the input @/etc/delegated.cat, which is left as it is\n"},
      {"standard output on one", WithDefault("@/etc/catalog") + " " + dtd + " @/out.evt >>@/etc/pkg.cat", 1,
       "dtd2evt: @/etc/pkg.cat: input file is output file\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    const auto before = Tree(dir_.Path());
    const auto run = Sh(At(row.Script));
    EXPECT_EQ(run.Exit, row.Exit);
    EXPECT_EQ(run.Printed, At(row.Printed));
    EXPECT_EQ(Tree(dir_.Path()), before);
  }
}

// Catalogs that give their bytes once are read once, at whatever depth of
// the chain they stand, and hold for every look-up of the run; a catalog
// that cannot be read, and one past the 32 that a chain holds at once, are
// named once, with the catalog that names them and the reason, before the
// run, which goes on without them (exit 1, the events kept).
TEST_F(CatalogChain, CatalogsThatAreNotFilesAndCatalogsThatAreNotRead) {
  ASSERT_EQ(::mkfifo((dir_ / "ab.fifo").c_str(), 0600), 0);
  Write("stdin.cat", "CATALOG \"/dev/stdin\"\n");
  Write("fifo.cat", "CATALOG \"@/ab.fifo\"\n");
  Write("missing.cat", "CATALOG \"absent.cat\"\nCATALOG ab.cat\n");
  // Forty catalogs nested; the 40th would map both entities.
  for (int k = 1; k < 40; ++k) Write("c" + std::to_string(k) + ".cat", "CATALOG c" + std::to_string(k + 1) + ".cat\n");
  Write("c40.cat", "CATALOG ab.cat\n");
  const std::string dtd = Word(dir_ / "ab.dtd") + " @/out.evt";
  const std::string feed = "cat @/ab.cat";
  const Row rows[] = {
      {"CATALOG \"/dev/stdin\" with a pipe on it", feed + " | " + Dtd2evt() + " -c @/stdin.cat " + dtd, 0, "",
       "@/ab.cat"},
      {"a CATALOG entry that names a FIFO", feed + " >@/ab.fifo & " + Dtd2evt() + " -c @/fifo.cat " + dtd + "; wait", 0,
       "", "@/ab.cat"},
      {"a default catalog that is a FIFO", feed + " >@/ab.fifo & " + WithDefault("@/ab.fifo") + " " + dtd + "; wait", 0,
       "", "@/ab.cat"},
      {"-c /dev/stdin beside a catalog that names a FIFO",
       feed + " >@/ab.fifo & " + feed + " | " + Dtd2evt() + " -c /dev/stdin -c @/fifo.cat " + dtd + "; wait", 0, "",
       "@/ab.cat"},
      {"a CATALOG entry that names no file", Dtd2evt() + " -c @/missing.cat " + dtd, 1,
       "dtd2evt: @/missing.cat: the catalog @/absent.cat is not read: No such file or directory\n", "@/ab.cat"},
      {"a catalog past the depth limit", Dtd2evt() + " -c @/c1.cat " + dtd, 1,
       "dtd2evt: @/c32.cat: the catalog @/c33.cat is not read: catalogs nest at most 32 deep\n", "@/empty.cat"},
      {"a default catalog that cannot be read", WithDefault("@/etc") + " " + dtd, 1, "dtd2evt: @/etc: Is a directory\n",
       "@/empty.cat"},
      {"no default catalog", WithDefault("@/absent") + " " + dtd, 0, "", "@/empty.cat"},
      {"the default chain", WithDefault("@/etc/catalog") + " " + dtd, 0, "", "@/ab.cat"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    const auto before = Tree(dir_.Path());
    const std::string expected = row.Events.empty() ? std::string() : Reference(row.Events);
    const auto run = Sh(At(row.Script));
    EXPECT_EQ(run.Exit, row.Exit);
    EXPECT_EQ(run.Printed, At(row.Printed));
    const std::string out = dir_ / "out.evt";
    EXPECT_EQ(std::filesystem::exists(out), !row.Events.empty());
    EXPECT_TRUE(ReadWhole(out) == expected) << "the events differ";
    std::filesystem::remove(out);
    EXPECT_EQ(Tree(dir_.Path()), before);
  }
}

}  // namespace
