// The catalog cache: each catalog of a chain is read once over many
// resolutions, and a catalog that changes between them is read again, by its
// stamp or, while it is fresh, at every look-up.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

}  // namespace
}  // namespace vx::test
