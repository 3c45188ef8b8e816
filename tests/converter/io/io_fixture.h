// A conversion heap with fresh I/O buffers around each test; afterwards the
// heap must be empty once the buffers are freed, and every file closed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/io/io_block.h"
#include "converter/session/conversion_heap.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = platform::GetFileStats();
    ConversionHeap = platform::Heap::Create();
    ASSERT_EQ(InitIoBuffers(), 0u);
  }
  void TearDown() override {
    platform::SetWriteBudget(-1);
    platform::SetReadFault(nullptr, 0, 0);
    FreeIoBuffers();
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u);
    platform::Heap::Destroy(ConversionHeap);
    ConversionHeap = nullptr;
    platform::CloseFile(Io.InputHandle);
    platform::CloseFile(Io.OutputHandle);
    const platform::FileStats now = platform::GetFileStats();
    EXPECT_EQ(now.Opens - files_.Opens, now.Closes - files_.Closes);
  }

  // A document of `bytes`, opened as the bottom source.
  void OpenDocument(const std::string& bytes) {
    documentPath_ = dir_.Write("doc.sgm", bytes);
    platform::ErrorCode error;
    Io.InputHandle = platform::OpenFile(documentPath_.c_str(), error);
    ASSERT_TRUE(Io.InputHandle.IsValid());
  }
  void CreateOutput() {
    outputPath_ = dir_ / "out.txt";
    platform::ErrorCode error;
    Io.OutputHandle = platform::CreateFile(outputPath_.c_str(), error);
    ASSERT_TRUE(Io.OutputHandle.IsValid());
  }
  std::string Output() const { return testing_support::ReadWhole(outputPath_); }

  testing_support::ScratchDirectory dir_;
  std::string documentPath_, outputPath_;
  platform::FileStats files_{};
};

// Bytes 0, 1, 2, ... wrapping at 251, so that every block differs.
inline std::string Pattern(std::size_t size, int seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + seed) % 251);
  return bytes;
}

}  // namespace sg2prs
