// The catalog cache: each catalog of a chain is read once over many
// resolutions, and a catalog that changes between them is read again, by its
// stamp or, while it is fresh, at every look-up. Past its size the catalogs
// used longest ago go, never those of the look-up under way.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "CatalogCache.h"
#include "EntityManagerOptions.h"
#include "ExternalIdentifier.h"
#include "tests/support/scratch_directory.h"

namespace vx::test {
namespace {

class CatalogCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { options_.catalog = dir_ / "main.cat"; }

  std::string Resolve(CatalogCache& cache, const char16_t* publicId, const char16_t* systemId = nullptr) {
    const std::string path = ResolveExternalIdentifier(options_, publicId, systemId, cache);
    const std::string root = dir_.Path().string() + "/";
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
  }

  testing_support::ScratchDirectory dir_;
  EntityManagerOptions options_;
};

TEST_F(CatalogCacheTest, EachCatalogOfAChainIsReadOnce) {
  dir_.Write("main.cat", "PUBLIC \"-//A//Main//EN\" main.dtd\nCATALOG sub/sub.cat\nCATALOG other.cat\n");
  std::filesystem::create_directory(dir_.Path() / "sub");
  dir_.Write("sub/sub.cat", "PUBLIC \"-//A//Sub//EN\" sub.dtd\nFILE base/ files/\n");
  dir_.Write("other.cat", "SYSTEM x.dtd other.dtd\nCATALOG sub/sub.cat\n");
  // Trusted at once: the files were written just now.
  CatalogCache cache(0);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Resolve(cache, u"-//A//Main//EN"), "main.dtd");
    EXPECT_EQ(Resolve(cache, u"-//a//sub//en"), "sub/sub.dtd");
    EXPECT_EQ(Resolve(cache, nullptr, u"x.dtd"), "other.dtd");
    EXPECT_EQ(Resolve(cache, nullptr, u"base/a/b.dtd"), "sub/files/a/b.dtd");
    EXPECT_EQ(Resolve(cache, u"-//A//None//EN", u"none.dtd"), "none.dtd");
  }
  EXPECT_EQ(cache.Reads(), 3u);
}

TEST_F(CatalogCacheTest, AChangedCatalogIsReadAgain) {
  dir_.Write("main.cat", "PUBLIC \"-//A//X//EN\" a.dtd\n");
  CatalogCache cache(0);
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN"), "a.dtd");
  // Another size.
  dir_.Write("main.cat", "PUBLIC \"-//A//X//EN\" longer.dtd\n");
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN"), "longer.dtd");
  // The same size, in a new file renamed over the old one.
  dir_.Write("next.cat", "PUBLIC \"-//A//X//EN\" second.dtd\n");
  ASSERT_EQ(std::rename((dir_ / "next.cat").c_str(), (dir_ / "main.cat").c_str()), 0);
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN"), "second.dtd");
  // Gone: the system identifier stands.
  std::filesystem::remove(dir_ / "main.cat");
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN", u"s.dtd"), "s.dtd");
  EXPECT_EQ(cache.Reads(), 3u);
}

TEST_F(CatalogCacheTest, AFreshCatalogIsReadAtEveryLookUp) {
  // Rewritten in place with the same size, most likely within the tick of
  // its last change: its stamp may not move, so a fresh file is never kept.
  CatalogCache cache;
  dir_.Write("main.cat", "PUBLIC \"-//A//X//EN\" a.dtd\n");
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN"), "a.dtd");
  dir_.Write("main.cat", "PUBLIC \"-//A//X//EN\" b.dtd\n");
  EXPECT_EQ(Resolve(cache, u"-//A//X//EN"), "b.dtd");
  EXPECT_EQ(cache.Reads(), 2u);
}

// Ten catalogs under one root, in a cache that keeps four beside those of
// the last look-up: the chain is read once however many look-ups go through
// it; a look-up through another root then brings the cache down to four,
// dropping the catalogs used longest ago, and the chain, looked up again,
// finds those that stood.
TEST_F(CatalogCacheTest, AChainLargerThanTheCacheIsKeptWholeAndTheOldestGo) {
  std::string main;
  for (int k = 0; k < 10; ++k) {
    const std::string n = std::to_string(k);
    main += "CATALOG c" + n + ".cat\n";
    dir_.Write("c" + n + ".cat", "PUBLIC \"-//A//C" + n + "//EN\" c" + n + ".dtd\n");
  }
  dir_.Write("main.cat", main);
  dir_.Write("other.cat", "PUBLIC \"-//A//Other//EN\" other.dtd\nCATALOG c0.cat\n");
  CatalogCache cache(0, 4);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(Resolve(cache, u"-//A//C9//EN"), "c9.dtd");
  EXPECT_EQ(cache.Reads(), 11u);
  EXPECT_EQ(cache.Kept(), 11u);
  // other.cat and c0.cat stay, and the two used last before them, c9 and c8.
  options_.catalog = dir_ / "other.cat";
  EXPECT_EQ(Resolve(cache, u"-//A//Other//EN"), "other.dtd");
  EXPECT_EQ(cache.Reads(), 12u);
  EXPECT_EQ(cache.Kept(), 4u);
  // main.cat and c1 to c7 are read again; other.cat goes.
  options_.catalog = dir_ / "main.cat";
  EXPECT_EQ(Resolve(cache, u"-//A//C1//EN"), "c1.dtd");
  EXPECT_EQ(cache.Reads(), 20u);
  EXPECT_EQ(cache.Kept(), 11u);
}

// The walk over a chain names every catalog once, with the catalog that
// names it and what became of it, in the order a look-up reads them: a loop
// and a second entry for the same file add nothing.
TEST_F(CatalogCacheTest, TheWalkNamesEachCatalogOnce) {
  dir_.Write("main.cat", "CATALOG a.cat\nCATALOG missing.cat\nDELEGATE \"-//D\" d.cat\nCATALOG a.cat\n");
  dir_.Write("a.cat", "CATALOG main.cat\nCATALOG missing.cat\nCATALOG c2.cat\n");
  for (int k = 2; k <= 33; ++k)
    dir_.Write("c" + std::to_string(k) + ".cat", "CATALOG c" + std::to_string(k + 1) + ".cat\n");
  std::vector<std::string> visits;
  const std::string root = dir_.Path().string() + "/";
  const auto local = [&](const std::string& path) {
    return path.substr(0, root.size()) == root ? path.substr(root.size()) : path;
  };
  CatalogCache cache(0);
  WalkCatalogChain(
      options_,
      [&](const CatalogVisit& visit) {
        visits.push_back(std::to_string(static_cast<int>(visit.outcome)) + " " + local(visit.path) + " in " +
                         local(visit.namedIn) + " " + std::to_string(visit.error));
      },
      cache);
  std::vector<std::string> expected = {"0 main.cat in  0", "0 a.cat in main.cat 0",
                                       "1 missing.cat in a.cat " + std::to_string(ENOENT)};
  // main.cat holds the first of 32 at once, c31.cat the last.
  for (int k = 2; k <= 31; ++k)
    expected.push_back("0 c" + std::to_string(k) + ".cat in " +
                       (k == 2 ? std::string("a") : "c" + std::to_string(k - 1)) + ".cat 0");
  expected.push_back("2 c32.cat in c31.cat 0");
  expected.push_back("3 d.cat in main.cat 0");
  EXPECT_EQ(visits, expected);
}

}  // namespace
}  // namespace vx::test
