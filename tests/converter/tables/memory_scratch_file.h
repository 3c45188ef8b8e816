// A row scratch file kept in memory, which can be told to fail: at creation,
// at the n-th write or at the n-th read (counted from 1 since the last
// Create). ScratchFileScope puts one in place of the table engine's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "converter/tables/row_records.h"
#include "platform/scratch_file.h"

namespace sg2prs::testing_tables {

class MemoryScratchFile : public platform::ScratchFile {
 public:
  MemoryScratchFile() : platform::ScratchFile("OST") {}

  bool FailCreate = false;
  int FailWrite = 0;  // 0: never
  int FailRead = 0;
  int Creates = 0;

  std::vector<std::uint8_t> Bytes;

  bool Create() override {
    Close();
    if (FailCreate) return false;
    ++Creates;
    open_ = true;
    Bytes.clear();
    position_ = writes_ = reads_ = 0;
    return true;
  }
  bool IsOpen() const override { return open_; }
  bool WriteAll(const void* data, std::size_t count) override {
    if (!open_ || ++writes_ == FailWrite) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Bytes.insert(Bytes.end(), bytes, bytes + count);
    return true;
  }
  bool ReadExact(void* data, std::size_t count) override {
    if (!open_ || ++reads_ == FailRead || position_ + count > Bytes.size()) return false;
    std::memcpy(data, Bytes.data() + position_, count);
    position_ += count;
    return true;
  }
  bool Rewind() override {
    position_ = 0;
    return open_;
  }
  void Close() override { open_ = false; }

 private:
  bool open_ = false;
  std::size_t position_ = 0;
  int writes_ = 0, reads_ = 0;
};

// Puts `file` in place of the engine's scratch file for the scope.
class ScratchFileScope {
 public:
  explicit ScratchFileScope(platform::ScratchFile& file) : saved_(TableScratchFile) { TableScratchFile = &file; }
  ~ScratchFileScope() { TableScratchFile = saved_; }
  ScratchFileScope(const ScratchFileScope&) = delete;
  ScratchFileScope& operator=(const ScratchFileScope&) = delete;

 private:
  platform::ScratchFile* saved_;
};

}  // namespace sg2prs::testing_tables
