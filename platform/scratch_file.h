// A scratch file: a temporary file without a name, written once and read
// back from the start. It is made in the temporary directory and its name is
// removed at once, so nothing stays on disk even when the process dies.
// Tests derive from it to keep the bytes in memory and to fail on purpose.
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
  // All `count` bytes, or false.
  virtual bool WriteAll(const void* data, std::size_t count);
  // Exactly `count` bytes, or false (the end of the file included).
  virtual bool ReadExact(void* data, std::size_t count);
  // Back to the first byte.
  virtual bool Rewind();
  virtual void Close() { file_.Close(); }

 private:
  const char* prefix_;
  TemporaryFile file_;
};

}  // namespace platform
