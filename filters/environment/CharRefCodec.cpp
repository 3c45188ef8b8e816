#include "CharRefCodec.h"

namespace vx::env {
namespace {

constexpr bool IsDigit(uint32_t unit) { return unit >= '0' && unit <= '9'; }

uint32_t DecimalDigits(uint32_t value) {
  uint32_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The size in bytes of the reference that starts at `at`, or 0 when none
// starts there. A reference is "&", "#", one or more digits and an optional
// ";"; its value is the number modulo 65,536. A value of 0 would put a zero
// unit inside the content, which ends a text early, so such a reference is
// left as text.
uint32_t RecogniseReference(const uint8_t* bytes, uint32_t length, uint32_t at, char16_t* value) {
  if (length - at < 3 || bytes[at] != '&' || bytes[at + 1] != '#' || !IsDigit(bytes[at + 2])) {
    return 0;
  }
  uint32_t number = 0;
  uint32_t end = at + 2;
  while (end < length && IsDigit(bytes[end])) {
    number = (number * 10 + (bytes[end] - '0')) & 0xFFFF;
    ++end;
  }
  if (number == 0) return 0;
  if (end < length && bytes[end] == ';') ++end;
  *value = static_cast<char16_t>(number);
  return end - at;
}

}  // namespace

bool NeedsReference(const char16_t* units, uint32_t length, uint32_t at) {
  const uint32_t unit = units[at];
  if (unit >= 256) return true;
  if ((unit & 0x7F) < 32) return unit != '\t' && unit != '\n' && unit != '\r';
  return unit == '&' && length - at >= 3 && units[at + 1] == '#' && IsDigit(units[at + 2]);
}

uint32_t EncodedByteCount(const char16_t* units, uint32_t length) {
  uint32_t bytes = length;
  for (uint32_t i = 0; i < length; ++i) {
    if (NeedsReference(units, length, i)) bytes += 2 + DecimalDigits(units[i]);
  }
  return bytes;
}

uint32_t DecodedUnitCount(const uint8_t* bytes, uint32_t length) {
  uint32_t units = 0;
  char16_t value = 0;
  for (uint32_t at = 0; at < length; ++units) {
    const uint32_t size = RecogniseReference(bytes, length, at, &value);
    at += size != 0 ? size : 1;
  }
  return units;
}

uint32_t EncodeReferences(const char16_t* units, uint32_t length, uint8_t* out, uint32_t capacity,
                          uint32_t sourceOffset) {
  if (capacity == 0) return 0;
  uint32_t written = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const bool reference = NeedsReference(units, length, i);
    const uint32_t unit = units[i];
    const uint32_t size = reference ? 3 + DecimalDigits(unit) : 1;
    // Room for this character and the terminator; and, in place, no write
    // over the units still to be read.
    if (written + size + 1 > capacity) break;
    if (sourceOffset != kSeparateSource && written + size > sourceOffset + 2 * (i + 1)) break;
    if (!reference) {
      out[written++] = static_cast<uint8_t>(unit);
      continue;
    }
    out[written++] = '&';
    out[written++] = '#';
    const uint32_t digits = size - 3;
    uint32_t value = unit;
    for (uint32_t d = digits; d > 0; --d) {
      out[written + d - 1] = static_cast<uint8_t>('0' + value % 10);
      value /= 10;
    }
    written += digits;
    out[written++] = ';';
  }
  out[written] = 0;
  return written;
}

uint32_t DecodeReferences(const uint8_t* bytes, uint32_t length, char16_t* out, uint32_t capacity,
                          uint32_t sourceOffset) {
  const uint32_t room = capacity / 2;  // whole units
  if (room == 0) return 0;
  uint32_t written = 0;
  uint32_t at = 0;
  while (at < length && written + 1 < room) {
    char16_t value = 0;
    const uint32_t size = RecogniseReference(bytes, length, at, &value);
    const uint32_t next = at + (size != 0 ? size : 1);
    // In place, unit `written` covers bytes 2 * written and the one after;
    // they must hold nothing that is still to be read.
    if (sourceOffset != kSeparateSource && 2 * (written + 1) > sourceOffset + next) break;
    out[written++] = size != 0 ? value : static_cast<char16_t>(bytes[at]);
    at = next;
  }
  out[written] = 0;
  return written;
}

}  // namespace vx::env
