// The item buffer, its runs and the emitters that fill the event record from
// it. Token texts and action results are runs at the front of the buffer;
// an event's text is copied to the tail, just before the permanent 0 unit, so
// that it survives until the host has read it.
#include <algorithm>
#include <cstring>

#include "EventCodes.h"
#include "SgmlParser.h"
#include "StackWords.h"

namespace vx::sgml {

// Opens n units at index `at`, moving the units from there up. Null for n ≤ 0 or an index past the
// used units, and null with itemsFull_ set when the front would pass kItemCapacity.
char16_t* SgmlParser::ReserveItems(int32_t at, int32_t n) {
  if (n <= 0 || at < 0 || at > itemsUsed_) return nullptr;
  if (itemsUsed_ + n > kItemCapacity) {
    itemsFull_ = true;
    return nullptr;
  }
  if (at < itemsUsed_) {
    std::memmove(items_.get() + at + n, items_.get() + at, static_cast<size_t>(itemsUsed_ - at) * sizeof(char16_t));
  }
  itemsUsed_ += n;
  return items_.get() + at;
}

bool SgmlParser::PushRun(int32_t start, int32_t length) {
  // A run is one word: start in the low half, length in the high half, 16 bits each.
  if (!PushWord(runs_, PackHalves(static_cast<uint16_t>(start), static_cast<uint16_t>(length)))) {
    memoryFailed_ = true;
    return false;
  }
  ++runDepth_;
  return true;
}

bool SgmlParser::TopRun(int32_t& start, int32_t& length) const {
  if (runDepth_ == 0) return false;
  const uintptr_t word = PeekWord(runs_);
  // The halves read back as signed, so a stored 0xFFFF length is -1 and a start of 0xFFFF clamps
  // to 0.
  start = static_cast<int16_t>(LowHalf(word));
  length = static_cast<int16_t>(HighHalf(word));
  // A run never lies outside the buffer, whatever an action did before.
  start = std::clamp<int32_t>(start, 0, kItemCapacity);
  length = std::clamp<int32_t>(length, -1, kItemCapacity - start);
  return true;
}

bool SgmlParser::PopRun(int32_t& start, int32_t& length) {
  if (!TopRun(start, length)) return false;
  runs_.Pop();
  --runDepth_;
  return true;
}

bool SgmlParser::PopRunCut(int32_t& start, int32_t& length) {
  if (!PopRun(start, length)) return false;
  // Cutting drops the run's units and any after it; a start past the used units cuts nothing.
  itemsUsed_ = std::min(itemsUsed_, start);
  return true;
}

bool SgmlParser::SetTopRun(int32_t start, int32_t length) {
  if (runDepth_ == 0) return false;
  runs_.Pop();
  --runDepth_;
  return PushRun(start, length);
}

bool SgmlParser::PushUnits(const char16_t* units, int32_t n) {
  const int32_t at = itemsUsed_;
  if (n > 0) {
    char16_t* room = ReserveItems(at, n);
    if (!room) return false;
    std::memmove(room, units, static_cast<size_t>(n) * sizeof(char16_t));
  }
  return PushRun(at, n);
}

uint16_t SgmlParser::EmitEvent(uint16_t code, const char16_t* from, int32_t count, const char* format) {
  count = std::max(count, 0);
  if (itemsUsed_ + count > kItemCapacity) {
    itemsFull_ = true;
    return InternalError();
  }
  // The copy ends at kItemCapacity, right before the permanent 0 unit, so the event's last string
  // needs no terminator written.
  char16_t* copy = items_.get() + kItemCapacity - count;
  if (count > 0) std::memmove(copy, from, static_cast<size_t>(count) * sizeof(char16_t));
  textLength_ = count;
  record.Code = code;
  record.Tag = outputHandle_;

  size_t slot = 0;
  auto fill = [&](uintptr_t value) {
    if (slot < kEventArgSlots) record.Args[slot] = value;
    ++slot;
  };
  if (!format) {
    fill(reinterpret_cast<uintptr_t>(copy));
    record.ArgCount = 1;
    return code;
  }
  // Leading '-' characters leave argument slots unset.
  while (*format == '-') {
    ++slot;
    ++format;
  }
  if (*format == 0) {
    fill(reinterpret_cast<uintptr_t>(copy));
  } else if (*format == 'd') {
    fill(reinterpret_cast<uintptr_t>(copy));
    fill(static_cast<uint16_t>(count));
  } else {
    // Each format character takes one unit of the copy and overwrites it
    // with 0, which ends the string before it.
    int32_t at = 0;
    // For "ss" and the copy 3, a, b, c, 2, x, y: the first 's' zeroes the 3, points at abc and
    // skips to index 4. The second zeroes the 2, which ends abc, and points at xy, which the
    // permanent 0 unit ends.
    for (; *format && at < count; ++format) {
      const char16_t unit = copy[at];
      copy[at++] = 0;
      switch (*format) {
        case 's':
          fill(reinterpret_cast<uintptr_t>(copy + at));
          at = std::min<int32_t>(count, at + unit);
          break;
        case 'v': fill(unit); break;
        case '-': ++slot; break;
        default: break;
      }
    }
    if (at < count) copy[at] = 0;
  }
  // Arguments past kEventArgSlots are counted but never stored.
  record.ArgCount = static_cast<uint16_t>(std::min(slot, kEventArgSlots));
  return code;
}

// The cut only lowers itemsUsed_; the units stay in place for EmitEvent to copy.
uint16_t SgmlParser::EmitEventFromStack(uint16_t code, const char* format) {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRunCut(start, length)) return InternalError();
  return EmitEvent(code, items_.get() + start, std::max(length, 0), format);
}

// Emits the first element of the top list run and takes it out, so each call gives one element. An
// empty list's run is popped and endCode emitted. A run (30, 7) holding 2, a, b, 3, c, d, e emits
// ab and becomes (30, 4).
uint16_t SgmlParser::EmitListEvent(uint16_t code, uint16_t endCode, const char* format) {
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length)) return InternalError();
  if (length <= 0) {
    PopRunCut(start, length);
    return EmitNone(endCode);
  }
  // An element longer than the run's remainder is cut to it.
  const int32_t element = std::min<int32_t>(items_[start], length - 1);
  const uint16_t result = EmitEvent(code, items_.get() + start + 1, element, format);
  if (result != code) return result;
  // The element and its length unit leave the run; the rest moves down.
  const int32_t removed = element + 1;
  const int32_t after = start + removed;
  if (after < itemsUsed_) {
    std::memmove(items_.get() + start, items_.get() + after,
                 static_cast<size_t>(itemsUsed_ - after) * sizeof(char16_t));
  }
  itemsUsed_ = std::max(itemsUsed_ - removed, start);
  SetTopRun(start, length - removed);
  return result;
}

uint16_t SgmlParser::EmitNone(uint16_t code) {
  record.Code = code;
  record.Tag = outputHandle_;
  record.ArgCount = 0;
  return code;
}

uint16_t SgmlParser::EmitValue(uint16_t code, uint16_t value) {
  record.Code = code;
  record.Tag = outputHandle_;
  record.ArgCount = 1;
  record.Args[0] = value;
  return code;
}

uint16_t SgmlParser::EmitString(uint16_t code, const char16_t* text) {
  record.Code = code;
  record.Tag = outputHandle_;
  record.ArgCount = 1;
  // A null text goes out as an empty string.
  record.Args[0] = reinterpret_cast<uintptr_t>(text ? text : u"");
  return code;
}

// Requests carry Tag 0 where events carry outputHandle_; the caller fills their arguments.
uint16_t SgmlParser::Request(uint16_t code, uint16_t argCount) {
  record.Code = code;
  record.Tag = 0;
  record.ArgCount = argCount;
  return code;
}

}  // namespace vx::sgml
