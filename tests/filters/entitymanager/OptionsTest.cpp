// Option strings: which words name the catalog and which select binary
// streams.

#include <gtest/gtest.h>

#include <string>

#include "EntityManagerOptions.h"

namespace vx::test {
namespace {

struct OptionsCase {
  std::string text;
  std::string catalog;
  bool binary;
};

TEST(EntityManagerOptionsTest, Table) {
  const std::string longName(300, 'n');
  const OptionsCase cases[] = {
      {"-b", "", true},
      {"-I b.cat", "b.cat", false},
      {"-Ib.cat", "b.cat", false},
      {"x -B", "", true},
      {"B", "", false},
      {"-I", "", false},
      {"-I   ", "", false},
      {"/B", "", true},
      {"/usr/lib/x", "", true},  // a bare absolute path is an option word
      {"-i first.cat -I second.cat", "second.cat", false},
      {"-I " + longName, longName, false},
      {"-I caf\xC3\xA9.cat", "caf\xC3\xA9.cat", false},
      {"-I \xC3\xA0-b.cat -x", "\xC3\xA0-b.cat", false},
      {"-I\ta.cat\n-b", "a.cat", true},
      {"\xA0-b", "", false},  // 0xA0 is no separator: the word begins with it
      {"", "", false},
  };
  for (const OptionsCase& c : cases) {
    const EntityManagerOptions options = EntityManagerOptions::Parse(c.text.c_str());
    EXPECT_EQ(options.catalog, c.catalog) << c.text;
    EXPECT_EQ(options.binary, c.binary) << c.text;
  }
  const EntityManagerOptions none = EntityManagerOptions::Parse(nullptr);
  EXPECT_TRUE(none.catalog.empty());
  EXPECT_FALSE(none.binary);
}

}  // namespace
}  // namespace vx::test
