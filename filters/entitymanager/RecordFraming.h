#pragma once
// The framing of a binary event file over a buffer of words already read:
// how many words the record at the front takes, whether more of it must be
// read first, or whether no record can start there. Every record is checked
// here before a field of it is used, so a damaged file never leads a reader
// past what it has buffered.

#include <cstdint>

namespace vx {

// The longest record a file can hold: a code, a count and 65,535 words, or a
// code, 65,535 units and the 0 word that ends them.
inline constexpr uint32_t kMaxRecordUnits = 65535;
inline constexpr uint32_t kMaxRecordWords = kMaxRecordUnits + 2;

enum class Framing : uint8_t {
  kWhole,    // the whole record is buffered
  kPartial,  // the record goes on past the buffered words
  kCorrupt,  // not a record the file can hold
};

struct RecordExtent {
  Framing framing;
  uint32_t words;  // for kWhole, the record's length in words
};

// Frames the record at `words`, of which `available` are buffered.
RecordExtent FrameRecord(const char16_t* words, uint32_t available);

}  // namespace vx
