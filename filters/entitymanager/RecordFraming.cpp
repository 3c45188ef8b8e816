/*
 * Works out the length of the record at the front of a word buffer from its code's event class,
 * never looking past the words available.
 */
#include "RecordFraming.h"

#include "EventCodes.h"
#include "StorableCodes.h"

namespace vx {

RecordExtent FrameRecord(const char16_t* words, uint32_t available) {
  if (available == 0) return {Framing::kPartial, 0};
  const uint16_t code = words[0];
  if (!IsStorableCode(code)) return {Framing::kCorrupt, 0};
  uint32_t length;
  switch (EventClass(code)) {
    case 0: length = 1; break;
    case 1:
      if (available < 2) return {Framing::kPartial, 0};
      // The record is the code, the count, then that many words: a count of 3 gives 5 words.
      length = 2 + uint32_t{words[1]};
      break;
    case 2: {
      // The terminating 0 must come within the longest string.
      const uint32_t searched = available < kMaxRecordWords ? available : kMaxRecordWords;
      for (uint32_t i = 1; i < searched; ++i) {
        if (words[i] == 0) return {Framing::kWhole, i + 1};
      }
      // If the longest possible length has been searched with no terminator, the record can never
      // end, so it is corrupt rather than partial.
      return {searched == kMaxRecordWords ? Framing::kCorrupt : Framing::kPartial, 0};
    }
    case 4: length = 2; break;
    default: return {Framing::kCorrupt, 0};
  }
  return {available < length ? Framing::kPartial : Framing::kWhole, length};
}

}  // namespace vx
