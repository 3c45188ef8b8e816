// A scratch file: a temporary file without a name, written once and read
// back from the start. It is made in the temporary directory and its name is
// removed at once, so nothing stays on disk even when the process dies.
// Reads and writes go through a block of the file's bytes, so that many
// small records cost one read or write of the file. Tests derive from it to
// keep the bytes in memory and to fail on purpose.
#pragma once

#include <cstddef>

#include "platform/temporary_file.h"

namespace platform {

class ScratchFile {
 public:
  explicit ScratchFile(const char* prefix) : prefix_(prefix) {}
  virtual ~ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // A new empty file; one still open is closed first. False when none can
  // be made (the file is then closed).
  virtual bool Create();
  virtual bool IsOpen() const { return file_.IsOpen(); }
  // Takes all `count` bytes, after the last byte read; false when they
  // cannot reach the file. Bytes are written a block at a time, so a write
  // that fails may be reported by a later write, read or rewind.
  virtual bool WriteAll(const void* data, std::size_t count);
  // Exactly `count` bytes, or false (the end of the file included).
  virtual bool ReadExact(void* data, std::size_t count);
  // Back to the first byte, with every byte written in the file.
  virtual bool Rewind();
  // Closes the file; bytes not yet written are dropped with it.
  virtual void Close();
  // The first failure of the file since Create, for a message: kNoError
  // while every write, read and rewind went through, or when a false
  // answer came from running out of bytes.
  ErrorCode Error() const { return error_; }

  // Bytes the file is read and written by at a time.
  static constexpr std::size_t kBlockSize = 16384;

 private:
  // Ends the block: written bytes go to the file, and the file's position
  // comes back to the first byte not yet read. False when either fails.
  bool EndBlock();
  // Keeps the first failure; false, for the caller to answer with.
  bool Failed(ErrorCode error);

  const char* prefix_;
  TemporaryFile file_;
  unsigned char block_[kBlockSize];
  bool writing_ = false;  // the block holds bytes to write, else bytes read
  std::size_t next_ = 0;  // writing: bytes held; reading: the first not yet read
  std::size_t end_ = 0;   // reading: the end of the bytes read
  ErrorCode error_ = kNoError;
};

}  // namespace platform
