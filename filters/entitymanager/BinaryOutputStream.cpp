#include "BinaryOutputStream.h"

#include <bit>
#include <cstddef>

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
  const char16_t unit = word;
  return PutWords(&unit, 1);
}

// The words' bytes go to the file low byte first: as they lie in memory on a
// little-endian machine, else a block at a time.
bool BinaryOutputStream::PutWords(const char16_t* words, uint32_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return file_.Write(reinterpret_cast<const unsigned char*>(words), size_t{count} * 2);
  }
  constexpr uint32_t kBlockWords = 512;
  unsigned char bytes[2 * kBlockWords];
  while (count > 0) {
    const uint32_t n = count < kBlockWords ? count : kBlockWords;
    for (uint32_t i = 0; i < n; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
    if (!file_.Write(bytes, 2 * n)) return false;
    words += n;
    count -= n;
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
      const char16_t head[2] = {code, count};
      written = PutWords(head, 2) && PutWords(text, count);
      break;
    }
    case 2: {
      if (text == nullptr) return 0;
      const uint32_t length = StringLength(text);
      if (length > kMaxRecordUnits) return 0;
      written = PutWord(code) && PutWords(text, length + 1);
      break;
    }
    case 4: {
      const char16_t value[2] = {code, SlotLow16(record.Args[0])};
      written = PutWords(value, 2);
      break;
    }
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
