/*
 * Tests CurrentDirectory with deep and with removed working directories, and the screen resolution
 * setting that tests may change. The fixture saves the working directory in SetUp and restores it
 * in TearDown. TearDown runs before dir_ is destroyed, so the process leaves a directory before
 * that directory is deleted.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

// Restores the process's current directory after a test moved it.
class CurrentDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(saved_); }
  std::filesystem::path saved_;
  testing_support::ScratchDirectory dir_;
};

TEST_F(CurrentDirectoryTest, LongDirectoryIsReturnedWhole) {
  std::filesystem::path deep = dir_.Path();
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  EXPECT_EQ(CurrentDirectory(), deep.string());
  EXPECT_GE(CurrentDirectory().size(), 300u);
}

TEST_F(CurrentDirectoryTest, RemovedDirectoryIsEmptyNotAnError) {
  const std::filesystem::path gone = dir_.Path() / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  // Once its current directory is removed, the process can no longer look up its path, and
  // CurrentDirectory answers with an empty string.
  std::filesystem::remove(gone);
  EXPECT_EQ(CurrentDirectory(), "");
}

TEST(ScreenPixelsPerInch, DefaultsTo96AndTestsCanChangeIt) {
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
  SetScreenPixelsPerInch(120);
  EXPECT_EQ(ScreenPixelsPerInch(), 120);
  // The setting is shared by the whole process, so it is put back for later tests.
  SetScreenPixelsPerInch(96);
}

}  // namespace
}  // namespace platform
