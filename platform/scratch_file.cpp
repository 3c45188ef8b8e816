/*
 * Buffers a temporary file through a single block that serves either writing or reading at a time,
 * with writing_ saying which. While writing, next_ counts the bytes held; while reading, next_ and
 * end_ bound the unread part of the last block read. EndBlock switches between them: it flushes
 * the bytes held, or seeks back over unread ones so that the file offset matches what the caller
 * consumed. Only the first error is kept.
 */
#include "platform/scratch_file.h"

#include <cstdint>
#include <cstring>

namespace platform {

bool ScratchFile::Create() {
  Close();
  error_ = kNoError;
  file_ = TemporaryFile::Create(prefix_, error_);
  if (!file_.IsOpen()) return false;
  file_.RemoveName();
  return true;
}

bool ScratchFile::Failed(ErrorCode error) {
  if (error_ == kNoError) error_ = error;
  return false;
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
    // A short write that reports no error counts as a full disk.
    return put.Count == held || Failed(put.Error != kNoError ? put.Error : kDiskFull);
  }
  if (unread == 0) return true;
  // With 10 bytes read ahead and 4 consumed, this seeks back 6.
  const ErrorCode error = SeekFile(file_.Handle(), -static_cast<std::int64_t>(unread), SeekFrom::Current).Error;
  return error == kNoError || Failed(error);
}

bool ScratchFile::WriteAll(const void* data, std::size_t count) {
  if (!file_.IsOpen()) return false;
  if (!writing_ && !EndBlock()) return false;
  writing_ = true;
  // A write that would overflow the block flushes it first; a block's worth or more then bypasses
  // the buffer.
  if (next_ + count > kBlockSize) {
    if (!EndBlock()) return false;
    writing_ = true;
    if (count >= kBlockSize) {
      // A block or more goes straight to the file.
      const Transfer put = WriteFile(file_.Handle(), data, count);
      return put.Count == count || Failed(put.Error != kNoError ? put.Error : kDiskFull);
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
        if (got.Error != kNoError) return Failed(got.Error);
        // A short direct read means end of file, reported as false with no error kept.
        return got.Count == count;
      }
      const Transfer got = ReadFile(file_.Handle(), block_, kBlockSize);
      next_ = 0;
      end_ = got.Error == kNoError ? got.Count : 0;
      if (got.Error != kNoError) return Failed(got.Error);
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
  const ErrorCode error = SeekFile(file_.Handle(), 0, SeekFrom::Start).Error;
  return (error == kNoError || Failed(error)) && written;
}

}  // namespace platform
