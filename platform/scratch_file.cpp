#include "platform/scratch_file.h"

#include <cstdint>
#include <cstring>

namespace platform {

bool ScratchFile::Create() {
  Close();
  ErrorCode error = kNoError;
  file_ = TemporaryFile::Create(prefix_, error);
  if (!file_.IsOpen()) return false;
  file_.RemoveName();
  return true;
}

void ScratchFile::Close() {
  writing_ = false;
  next_ = end_ = 0;
  file_.Close();
}

bool ScratchFile::EndBlock() {
  const bool writing = writing_;
  const std::size_t held = next_, unread = end_ - next_;
  writing_ = false;
  next_ = end_ = 0;
  if (writing) {
    const Transfer put = WriteFile(file_.Handle(), block_, held);
    return put.Error == kNoError && put.Count == held;
  }
  return unread == 0 ||
         SeekFile(file_.Handle(), -static_cast<std::int64_t>(unread), SeekFrom::Current).Error == kNoError;
}

bool ScratchFile::WriteAll(const void* data, std::size_t count) {
  if (!file_.IsOpen()) return false;
  if (!writing_ && !EndBlock()) return false;
  writing_ = true;
  if (next_ + count > kBlockSize) {
    if (!EndBlock()) return false;
    writing_ = true;
    if (count >= kBlockSize) {
      // A block or more goes straight to the file.
      const Transfer put = WriteFile(file_.Handle(), data, count);
      return put.Error == kNoError && put.Count == count;
    }
  }
  std::memcpy(block_ + next_, data, count);
  next_ += count;
  return true;
}

bool ScratchFile::ReadExact(void* data, std::size_t count) {
  if (!file_.IsOpen()) return false;
  if (writing_ && !EndBlock()) return false;
  auto* out = static_cast<unsigned char*>(data);
  while (count > 0) {
    if (next_ == end_) {
      // A block or more goes straight to the caller.
      if (count >= kBlockSize) {
        const Transfer got = ReadFile(file_.Handle(), out, count);
        return got.Error == kNoError && got.Count == count;
      }
      const Transfer got = ReadFile(file_.Handle(), block_, kBlockSize);
      next_ = 0;
      end_ = got.Error == kNoError ? got.Count : 0;
      if (end_ == 0) return false;
    }
    const std::size_t take = count < end_ - next_ ? count : end_ - next_;
    std::memcpy(out, block_ + next_, take);
    next_ += take;
    out += take;
    count -= take;
  }
  return true;
}

bool ScratchFile::Rewind() {
  if (!file_.IsOpen()) return false;
  const bool written = !writing_ || EndBlock();
  next_ = end_ = 0;
  return SeekFile(file_.Handle(), 0, SeekFrom::Start).Error == kNoError && written;
}

}  // namespace platform
