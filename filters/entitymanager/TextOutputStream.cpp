#include "TextOutputStream.h"

#include "EventCodes.h"
#include "StreamDescription.h"

namespace vx {

int32_t TextOutputStream::Open(const char* path) {
  Close();
  failed_ = false;
  if (!file_.CreateForWriting(path)) return 0;
  StoreDescription(description_, path);
  return 1;
}

void TextOutputStream::Close() {
  description_.Clear();
  description_.Compact();
  file_.Close();
}

int32_t TextOutputStream::Write(EventRecord* record) {
  if (record == nullptr) return 0;
  if (!file_.IsOpen() && !failed_) return OutputStream::Write(record);
  if (record->Code == EventCode::EndOfData) {
    // Stays in the record; the flush answers for every byte written so far.
    return file_.IsOpen() && file_.Flush() ? 1 : 0;
  }
  int32_t result = failed_ ? 0 : 1;
  if (record->Code == EventCode::TextOut && !failed_) {
    result = WriteText(reinterpret_cast<const char16_t*>(record->Args[0]),
                       SlotLow16(record->Args[1]));
  }
  ClearRecord(record);
  return result;
}

int32_t TextOutputStream::WriteText(const char16_t* units, uint16_t count) {
  if (units == nullptr) return 1;
  for (uint16_t i = 0; i < count; ++i) {
    if (!file_.WriteByte(static_cast<unsigned char>(units[i] & 0xFF))) {
      failed_ = true;
      file_.Close();
      return 0;
    }
  }
  return 1;
}

int32_t TextOutputStream::Describe(TextString* target) {
  return DescribeInto(description_, target);
}

}  // namespace vx
