/*
 * Writes the text of TextOut records to the open file one low byte per unit, flushes on EndOfData
 * and clears each other record it handles; once a byte fails, later writes answer 0.
 */
#include "TextOutputStream.h"

#include "EventCodes.h"

namespace vx {

int32_t TextOutputStream::Write(EventRecord* record) {
  if (record == nullptr) return 0;
  // With no file open and no failure yet, the base stream handles the record.
  if (!file_.IsOpen() && !failed_) return OutputStream::Write(record);
  if (record->Code == EventCode::EndOfData) {
    // Stays in the record; the flush answers for every byte written so far.
    return file_.IsOpen() && file_.Flush() ? 1 : 0;
  }
  int32_t result = failed_ ? 0 : 1;
  if (record->Code == EventCode::TextOut && !failed_) {
    result = WriteText(reinterpret_cast<const char16_t*>(record->Args[0]), SlotLow16(record->Args[1]));
  }
  ClearRecord(record);
  return result;
}

int32_t TextOutputStream::WriteText(const char16_t* units, uint16_t count) {
  if (units == nullptr) return 1;
  for (uint16_t i = 0; i < count; ++i) {
    if (!file_.WriteByte(static_cast<unsigned char>(units[i] & 0xFF))) {
      Fail();
      return 0;
    }
  }
  return 1;
}

}  // namespace vx
