/*
 * Buffers reads and writes of one descriptor in a 16384-byte array that both directions share;
 * reading_ says which part of the state is live, next_ and end_ for reading or pending_ for
 * writing. An open closes any earlier file first, and Close flushes a writing file, closes the
 * descriptor and then Reset returns every field to its closed state. Reads fill the array through
 * Refill and hand bytes out from next_ to end_; writes gather up to pending_, and Spill writes
 * them out when the array is full, on Flush or on Close. failed_ and atEnd_ stay set until Close,
 * so later calls give up at once.
 */
#include "platform/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process_descriptors.h"

namespace platform {

namespace {

// Retries while a signal interrupts the open, and always adds O_CLOEXEC.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

BufferedFile::~BufferedFile() { Close(); }

// Puts every field back to its initial value so that the object can be opened again; the array's
// contents are left as they were.
void BufferedFile::Reset() {
  fd_ = -1;
  reading_ = false;
  failed_ = false;
  atEnd_ = false;
  size_ = -1;
  position_ = 0;
  next_ = 0;
  end_ = 0;
  pending_ = 0;
}

bool BufferedFile::OpenForReading(const char* path) {
  Close();
  if (path == nullptr) return false;
  int fd = OpenRetrying(path, O_RDONLY);
  // A socket of this process named through /proc (/dev/stdin) is read
  // through a copy of its descriptor: the kernel does not open it by name.
  if (fd < 0 && errno == ENXIO) fd = CopyNamedOwnSocket(path);
  if (fd < 0) return false;
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || S_ISDIR(st.st_mode)) {
    // The reason, for a caller that names it.
    const int reason = known ? EISDIR : errno;
    ::close(fd);
    errno = reason;
    return false;
  }
  fd_ = fd;
  reading_ = true;
  // Only a regular file's st_size says how much will be read; a pipe or device gets -1.
  size_ = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
  return true;
}

bool BufferedFile::CreateForWriting(const char* path) {
  Close();
  if (path == nullptr) return false;
  int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  reading_ = false;
  return true;
}

bool BufferedFile::Close() {
  if (fd_ < 0) return true;
  // A reading file has nothing to flush. A writing one is flushed first, and it is still closed
  // when the flush fails; ok then keeps that failure.
  bool ok = reading_ || Flush();
  ok = (::close(fd_) == 0) && ok;
  Reset();
  return ok;
}

bool BufferedFile::Refill() {
  // Once the end or an error has been met, no further read is tried.
  if (fd_ < 0 || !reading_ || atEnd_ || failed_) return false;
  // Emptied before the read, so an end or an error leaves BufferedCount at 0.
  next_ = end_ = 0;
  for (;;) {
    ssize_t got = ::read(fd_, buffer_, kBufferSize);
    if (got > 0) {
      end_ = static_cast<size_t>(got);
      // position_ counts bytes taken from the file, including those not yet handed out; Position
      // subtracts end_ - next_.
      position_ += got;
      return true;
    }
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    if (errno != EINTR) {
      failed_ = true;
      return false;
    }
  }
}

size_t BufferedFile::Read(unsigned char* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    // Example: count 20000 on an empty buffer copies the first refill's 16384 bytes, then 3616
    // bytes of the next refill.
    if (next_ == end_ && !Refill()) break;
    size_t take = end_ - next_;
    if (take > count - done) take = count - done;
    std::memcpy(out + done, buffer_ + next_, take);
    next_ += take;
    done += take;
  }
  return done;
}

bool BufferedFile::Spill() {
  size_t done = 0;
  while (done < pending_) {
    ssize_t put = ::write(fd_, buffer_ + done, pending_ - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      failed_ = true;
      pending_ = 0;
      return false;
    }
  }
  pending_ = 0;
  return true;
}

bool BufferedFile::WriteThrough(const unsigned char* bytes, size_t count) {
  if (failed_ || fd_ < 0 || reading_) return false;
  while (count > 0) {
    // The array is spilled only once it is full. Example: with pending_ at 16000 and count 1000,
    // 384 bytes fill it, it is spilled, and 616 are buffered.
    if (pending_ == kBufferSize && !Spill()) return false;
    size_t take = kBufferSize - pending_;
    if (take > count) take = count;
    std::memcpy(buffer_ + pending_, bytes, take);
    pending_ += take;
    position_ += static_cast<int64_t>(take);
    bytes += take;
    count -= take;
  }
  return true;
}

bool BufferedFile::Flush() {
  // After a failure this is false even when nothing is pending.
  if (fd_ < 0 || failed_) return false;
  return reading_ || Spill();
}

}  // namespace platform
