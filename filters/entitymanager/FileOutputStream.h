#pragma once
// What the text and binary output streams share: the file they create, the
// write failure that ends it, and the description of its path.

#include <cstdint>

#include "OwnedString.h"
#include "Streams.h"
#include "platform/buffered_file.h"

namespace vx {

class FileOutputStream : public OutputStream {
 public:
  ~FileOutputStream() override { Close(); }

  // Creates or truncates `path`: 1, or 0 when it cannot be created.
  int32_t Open(const char* path);
  // Writes out what is buffered and closes the file.
  void Close();

  int32_t Describe(TextString* target) override;

 protected:
  FileOutputStream() = default;

  // Gives up the file after a byte failed to be written: that write and every
  // later one answer 0.
  void Fail();

  platform::BufferedFile file_;
  bool failed_ = false;

 private:
  OwnedString description_;
};

}  // namespace vx
