// Debian's installed catalogs (sgml-data, docbook, linuxdoc-tools, opensp):
// public identifiers resolved from the super catalog as OpenSP's ospcat
// resolves them. CI installs the packages; the tests never skip.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "EntityManagerLibrary.h"
#include "EntityManagerOptions.h"
#include "ExternalIdentifier.h"
#include "tests/support/outside_tools.h"

namespace vx::test {
namespace {

// Both tests resolve from this super catalog. It must exist, or they fail rather than skip.
constexpr const char* kSuperCatalog = "/etc/sgml/catalog";

// The overload taking an error_code keeps a bad path from throwing. Resolving symlinks in the
// existing part of a path lets two spellings of one file compare equal; an empty path stays empty.
std::string Canonical(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ignored;
  return std::filesystem::weakly_canonical(path, ignored).string();
}

TEST(DebianCatalogTest, WellKnownIdentifiersOpenTheirFiles) {
  ASSERT_TRUE(std::filesystem::exists(kSuperCatalog)) << "install sgml-base and sgml-data";
  EntityManagerLibrary library;
  ASSERT_TRUE(library.Ok()) << library.Error();
  const std::string options = std::string("-I ") + kSuperCatalog;
  const struct {
    const char* publicId;
    const char* file;
  } cases[] = {
      {"-//W3C//DTD HTML 4.01//EN", "/html/dtd/4.01/strict.dtd"},
      {"-//W3C//DTD HTML 4.01 Transitional//EN", "/html/dtd/4.01/loose.dtd"},
      {"-//OASIS//DTD DocBook V4.1//EN", "/docbook/dtd/4.1/docbook.dtd"},
      {"ISO 8879:1986//ENTITIES Added Latin 1//EN", "/ISOlat1.ent"},
      {"ISO/IEC 15445:2000//DTD HTML//EN", "/iso-15445/15445.dtd"},
      {"-//LinuxDoc//DTD LinuxDoc 96//EN", "/linuxdoc96.dtd"},
  };
  for (const auto& c : cases) {
    const std::u16string publicId = Wide(c.publicId);
    vxInputStream* stream = library.createInput(0, options.c_str(), publicId.c_str(), nullptr);
    ASSERT_NE(stream, nullptr) << c.publicId;
    const std::string opened = library.Describe(stream);
    // Only the tail of the opened path is compared, so the check does not depend on the directory
    // where the files are installed.
    EXPECT_TRUE(opened.ends_with(c.file)) << c.publicId << " opened " << opened;
    EXPECT_NE(library.FirstLine(stream), "?") << c.publicId;
    library.closeInput(stream);
  }
}

TEST(DebianCatalogTest, EveryReachablePublicIdentifierResolvesAsOspcatDoes) {
  ASSERT_TRUE(std::filesystem::exists(kSuperCatalog)) << "install sgml-base and sgml-data";
  // The script prints one line per reachable public identifier: the identifier, a tab and the file
  // it resolves to. Lines without a tab are skipped.
  const std::string command = std::string("python3 ") + VX_PUBLIC_IDS_SCRIPT + " " + kSuperCatalog;
  const testing_support::CommandResult listed = testing_support::RunOutside({command, {VX_PUBLIC_IDS_SCRIPT}, {}});
  EntityManagerOptions options;
  options.catalog = kSuperCatalog;
  int compared = 0;
  int differences = 0;
  std::istringstream lines(listed.Printed);
  // Each identifier is resolved through ResolveExternalIdentifier directly, without opening a
  // stream. Every mismatch is reported on its own and counted.
  for (std::string entry; std::getline(lines, entry);) {
    const size_t tab = entry.find('\t');
    if (tab == std::string::npos) continue;
    const std::u16string publicId = Wide(entry.substr(0, tab));
    const std::string expected = Canonical(entry.substr(tab + 1));
    const std::string resolved = Canonical(ResolveExternalIdentifier(options, publicId.c_str(), nullptr));
    ++compared;
    if (resolved != expected) {
      ++differences;
      ADD_FAILURE() << entry.substr(0, tab) << ": " << resolved << " where ospcat gives " << expected;
    }
  }
  // The exit code is checked after the loop, so any mismatches are reported even when the script
  // failed.
  EXPECT_EQ(listed.Exit, 0) << command << "\n" << listed.Printed;
  // Requiring more than a hundred comparisons keeps an empty or cut-short listing from passing
  // with no differences.
  EXPECT_GT(compared, 100);
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace vx::test
