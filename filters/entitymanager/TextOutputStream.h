#pragma once
// A text file written from TextOut records, one byte per unit: the low byte
// of each, with no conversion (keeping units above 255 away is the writer's
// concern). EndOfData flushes the file.

#include <cstdint>

#include "Streams.h"
#include "platform/buffered_file.h"

namespace vx {

class TextOutputStream final : public OutputStream {
 public:
  TextOutputStream() = default;
  ~TextOutputStream() override { Close(); }

  // Creates or truncates `path`: 1, or 0 when it cannot be created.
  int32_t Open(const char* path);
  void Close();

  // After a byte failed to be written the file is closed, and that write and
  // every later one answer 0.
  int32_t Write(EventRecord* record) override;
  int32_t Describe(TextString* target) override;

 private:
  int32_t WriteText(const char16_t* units, uint16_t count);

  platform::BufferedFile file_;
  bool failed_ = false;
  OwnedString description_;
};

}  // namespace vx
