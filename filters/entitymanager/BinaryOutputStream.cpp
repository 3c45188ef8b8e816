#include "BinaryOutputStream.h"

#include "EventCodes.h"
#include "RecordFraming.h"
#include "StorableCodes.h"

namespace vx {

namespace {

// Units of a zero-terminated string up to the longest a record holds; more
// than kMaxRecordUnits means there is no 0 unit within reach.
uint32_t StringLength(const char16_t* units) {
  uint32_t n = 0;
  while (n <= kMaxRecordUnits && units[n] != 0) ++n;
  return n;
}

}  // namespace

bool BinaryOutputStream::PutWord(uint16_t word) {
  return file_.WriteByte(static_cast<unsigned char>(word & 0xFF)) &&
         file_.WriteByte(static_cast<unsigned char>(word >> 8));
}

bool BinaryOutputStream::PutWords(const char16_t* words, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!PutWord(words[i])) return false;
  }
  return true;
}

int32_t BinaryOutputStream::Write(EventRecord* record) {
  if (record == nullptr) return 0;
  if (!file_.IsOpen() && !failed_) return OutputStream::Write(record);
  const int32_t result = failed_ ? 0 : Store(*record);
  ClearRecord(record);
  return result;
}

int32_t BinaryOutputStream::Store(const EventRecord& record) {
  const uint16_t code = record.Code;
  if (!IsStorableCode(code)) return 0;
  const auto* text = reinterpret_cast<const char16_t*>(record.Args[0]);
  bool written;
  switch (EventClass(code)) {
    case 1: {
      const uint16_t count = SlotLow16(record.Args[1]);
      if (text == nullptr && count > 0) return 0;
      written = PutWord(code) && PutWord(count) && PutWords(text, count);
      break;
    }
    case 2: {
      if (text == nullptr) return 0;
      const uint32_t length = StringLength(text);
      if (length > kMaxRecordUnits) return 0;
      written = PutWord(code) && PutWords(text, length + 1);
      break;
    }
    case 4: written = PutWord(code) && PutWord(SlotLow16(record.Args[0])); break;
    default: written = PutWord(code); break;
  }
  if (written && code == EventCode::EndOfData) {
    // The file ends here; its close shows any failure still buffered.
    written = file_.Close();
  }
  if (!written) {
    Fail();
    return 0;
  }
  return 1;
}

}  // namespace vx
