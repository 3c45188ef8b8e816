// Reading an open LGC file by position against the size it had when opened:
// nothing is read or skipped past that end, and a read that comes back short
// (the file shrank) counts as the file ending there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace sg2prs::lgc {

class LgcFileReader {
 public:
  LgcFileReader(platform::FileHandle file, int64_t size) : file_(file), size_(size) {}

  int64_t Position() const { return position_; }
  int64_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ == size_; }

  // 0; 302 when the bytes are not all in the file; 303 when the read fails.
  uint16_t Read(void* buffer, size_t count);
  // Moves forward: 0; 302 past the end; 303 when the move fails.
  uint16_t Skip(uint64_t count);
  // Back to the start of the file: 0 or 303.
  uint16_t Rewind();

 private:
  platform::FileHandle file_;
  int64_t size_;
  int64_t position_ = 0;
};

}  // namespace sg2prs::lgc
