#pragma once
// A file read or written a byte at a time through a buffer of its own: the
// one way the entity manager's streams reach the file system.
//
// Reading refuses a directory (the kernel opens one, and every read then
// fails, which a reader would take for an empty file). Every descriptor is
// close-on-exec. Sizes and positions are signed 64-bit.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

class BufferedFile {
 public:
  BufferedFile() = default;
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Opens `path` for reading; false when it cannot be opened or names a
  // directory, with errno saying why (EISDIR for a directory). A name of
  // /proc for a socket of this process (/dev/stdin on a socket) reads that
  // socket. A file already open is closed first.
  bool OpenForReading(const char* path);

  // Creates `path`, or truncates it, for writing; false when that fails.
  bool CreateForWriting(const char* path);

  bool IsOpen() const { return fd_ >= 0; }

  // Writes out what is buffered and closes the file. True when every byte
  // reached the file and the close succeeded; closing a closed file is true.
  bool Close();

  // The next byte (0 to 255), or -1 at the end of the file or after a read
  // error.
  int ReadByte() {
    if (next_ < end_) return buffer_[next_++];
    return Refill() ? buffer_[next_++] : -1;
  }

  // The bytes read ahead and not yet handed out, for a reader that takes a
  // run of them at once; Skip(n) hands out the first n. Empty before the
  // first ReadByte and whenever the buffer has been used up.
  const unsigned char* Buffered() const { return buffer_ + next_; }
  size_t BufferedCount() const { return end_ - next_; }
  void Skip(size_t n) { next_ += n; }

  // Reads up to `count` bytes into `out`; fewer at the end of the file or
  // after a read error. Returns the number read.
  size_t Read(unsigned char* out, size_t count);

  // Buffers one byte; when the buffer is full it is written out first. False
  // when that write failed, and for every byte after a failed write.
  bool WriteByte(unsigned char byte) {
    if (failed_ || fd_ < 0 || reading_) return false;
    if (pending_ == kBufferSize && !Spill()) return false;
    buffer_[pending_++] = byte;
    ++position_;
    return true;
  }

  // Buffers `count` bytes, writing out each buffer that fills. False when a
  // write failed: the bytes before the failure may have been written.
  bool Write(const unsigned char* bytes, size_t count) {
    if (count > kBufferSize - pending_ || failed_ || fd_ < 0 || reading_) return WriteThrough(bytes, count);
    if (count > 0) std::memcpy(buffer_ + pending_, bytes, count);
    pending_ += count;
    position_ += static_cast<int64_t>(count);
    return true;
  }

  // Writes out what is buffered; false when a write has failed.
  bool Flush();

  // True once a read or write has failed; stays set until the file closes.
  bool HasError() const { return failed_; }

  // The size measured at open; -1 for what has no size (a pipe, a device).
  int64_t Size() const { return size_; }

  // Bytes handed to the caller (reading) or taken from it (writing).
  int64_t Position() const { return reading_ ? position_ - static_cast<int64_t>(end_ - next_) : position_; }

 private:
  static constexpr size_t kBufferSize = 16384;

  bool Refill();
  bool Spill();
  bool WriteThrough(const unsigned char* bytes, size_t count);
  void Reset();

  int fd_ = -1;
  bool reading_ = false;
  bool failed_ = false;
  bool atEnd_ = false;
  int64_t size_ = -1;
  // Reading: bytes taken from the file. Writing: bytes taken from the caller.
  int64_t position_ = 0;
  // Reading: the buffered bytes not yet handed out are next_ to end_.
  size_t next_ = 0;
  size_t end_ = 0;
  // Writing: the bytes buffered but not yet written.
  size_t pending_ = 0;
  unsigned char buffer_[kBufferSize];
};

}  // namespace platform
