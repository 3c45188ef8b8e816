// A conversion heap with fresh I/O buffers around each test, in a
// ConversionScope; afterwards the heap must be empty once the buffers are
// freed, and every file closed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/io/io_block.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = platform::GetFileStats();
    state_.MakeIoBuffers();
    state_.ExpectEmptyHeap();
  }
  void TearDown() override {
    state_.Release();
    const platform::FileStats now = platform::GetFileStats();
    EXPECT_EQ(now.Opens - files_.Opens, now.Closes - files_.Closes);
  }

  // A document of `bytes`, opened as the input's file.
  void OpenDocument(const std::string& bytes) {
    documentPath_ = dir_.Write("doc.sgm", bytes);
    state_.OpenInput(documentPath_);
  }
  void CreateOutput() {
    outputPath_ = dir_ / "out.txt";
    state_.CreateOutput(outputPath_);
  }
  std::string Output() const { return testing_support::ReadWhole(outputPath_); }

  testing_support::ScratchDirectory dir_;
  std::string documentPath_, outputPath_;
  platform::FileStats files_{};
  ConversionScope state_;
};

// The size of each buffer, by which the tests place the edges of blocks.
inline constexpr std::size_t kBlock = kIoBlockSize;

// Bytes 0, 1, 2, ... wrapping at 251, so that every block differs.
inline std::string Pattern(std::size_t size, int seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + seed) % 251);
  return bytes;
}

}  // namespace sg2prs
