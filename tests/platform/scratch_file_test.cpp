#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

class ScratchFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    saved_ = old ? old : "";
    ::setenv("TMPDIR", tmp_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_) ::setenv("TMPDIR", saved_.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  bool DirectoryEmpty() const { return std::filesystem::is_empty(tmp_.Path()); }

  testing_support::ScratchDirectory tmp_;
  std::string saved_;
  bool hadTmpdir_ = false;
};

TEST_F(ScratchFileTest, WritesAndReadsBackWithoutAName) {
  ScratchFile file("OST");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.WriteAll("x", 1));
  ASSERT_TRUE(file.Create());
  EXPECT_TRUE(DirectoryEmpty()) << "the name is gone at once";
  ASSERT_TRUE(file.WriteAll("abcdef", 6));
  ASSERT_TRUE(file.Rewind());
  char bytes[4] = {};
  ASSERT_TRUE(file.ReadExact(bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  EXPECT_FALSE(file.ReadExact(bytes, 4)) << "only two bytes are left";

  ASSERT_TRUE(file.Create());  // a new, empty file in place of the old
  ASSERT_TRUE(file.Rewind());
  EXPECT_FALSE(file.ReadExact(bytes, 1));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Rewind());
  EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(ScratchFileTest, CreateFailsWithoutATemporaryDirectory) {
  ::setenv("TMPDIR", (tmp_.Path() / "missing").c_str(), 1);
  ScratchFile file("OST");
  EXPECT_FALSE(file.Create());
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
}  // namespace platform
