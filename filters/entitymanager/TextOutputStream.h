#pragma once
// A text file written from TextOut records, one byte per unit: the low byte
// of each, with no conversion (keeping units above 255 away is the writer's
// concern). EndOfData flushes the file.

#include <cstdint>

#include "FileOutputStream.h"

namespace vx {

class TextOutputStream final : public FileOutputStream {
 public:
  // After a byte failed to be written the file is closed, and that write and
  // every later one answer 0.
  int32_t Write(EventRecord* record) override;

 private:
  int32_t WriteText(const char16_t* units, uint16_t count);
};

}  // namespace vx
