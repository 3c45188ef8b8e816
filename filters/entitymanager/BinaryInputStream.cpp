#include "BinaryInputStream.h"

#include <algorithm>
#include <cstring>

#include "Allocation.h"
#include "EventCodes.h"
#include "Progress.h"
#include "RecordFraming.h"
#include "StorableCodes.h"
#include "StreamDescription.h"

namespace vx {

namespace {
constexpr char kUnknownFormat[] = "Error - Unknown File Format";
// Every file this system writes ends with a stored EndOfData: one that ends
// without it, at a record boundary or inside a record, was cut short.
constexpr char kUnexpectedEnd[] = "Error - Unexpected End of File";
// And nothing follows that record: a file that goes on after it is damaged.
constexpr char kDataAfterEnd[] = "Error - Data After End-of-Data Record";
// The units of the longest message, its terminator included.
constexpr uint32_t kMessageUnits = std::max({sizeof kUnknownFormat, sizeof kUnexpectedEnd, sizeof kDataAfterEnd});
}  // namespace

BinaryInputStream::BinaryInputStream(uint32_t capacityWords) {
  if (capacityWords > kMaxRecordWords) capacityWords = kMaxRecordWords;
  // At least room for a message record.
  if (capacityWords < kMessageUnits) capacityWords = kMessageUnits;
  buffer_ = static_cast<char16_t*>(AllocateBlock(capacityWords * sizeof(char16_t)));
  if (buffer_ != nullptr) capacity_ = capacityWords;
}

BinaryInputStream::~BinaryInputStream() {
  Close();
  FreeBlock(buffer_);
}

void BinaryInputStream::Close() {
  file_.Close();
  next_ = available_ = 0;
  description_.Clear();
  description_.Compact();
}

int32_t BinaryInputStream::Open(const char* path) {
  Close();
  oddByte_ = foreign_ = readError_ = false;
  ended_ = true;
  if (buffer_ == nullptr || !file_.OpenForReading(path)) return 0;
  if (!Fill()) {
    Close();
    return 0;
  }
  ended_ = false;
  StoreDescription(description_, path);
  // Any storable code may begin a file; anything else is not one of ours.
  if (available_ == 0 || !IsStorableCode(buffer_[0])) {
    file_.Close();
    available_ = 0;
    foreign_ = true;
  }
  return 1;
}

bool BinaryInputStream::Fill() {
  if (!file_.IsOpen()) return true;
  if (next_ > 0) {
    std::memmove(buffer_, buffer_ + next_, available_ * sizeof(char16_t));
    next_ = 0;
  }
  const size_t wanted = (capacity_ - available_) * size_t{2};
  if (wanted == 0) return true;
  // The bytes land in the free words and are turned into words in place:
  // word i takes bytes 2i (low) and 2i + 1 (high) of the same storage.
  auto* bytes = reinterpret_cast<unsigned char*>(buffer_ + available_);
  const size_t got = file_.Read(bytes, wanted);
  const size_t words = got / 2;
  for (size_t i = 0; i < words; ++i) {
    buffer_[available_ + i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  available_ += static_cast<uint32_t>(words);
  if (got == wanted) return true;
  oddByte_ = (got % 2) != 0;
  const bool ok = !file_.HasError();
  file_.Close();
  return ok;
}

bool BinaryInputStream::EndsTheFile(uint32_t words) {
  if (available_ > words || oddByte_) return false;
  if (!file_.IsOpen()) return true;
  // Read on past the record: Fill keeps it at the buffer's start.
  if (!Fill()) readError_ = true;
  return available_ == words && !oddByte_ && !readError_;
}

bool BinaryInputStream::Grow() {
  if (capacity_ >= kMaxRecordWords) return false;
  uint32_t larger = capacity_ * 2;
  if (larger > kMaxRecordWords) larger = kMaxRecordWords;
  auto* grown = static_cast<char16_t*>(AllocateBlock(larger * sizeof(char16_t)));
  if (grown == nullptr) return false;
  std::memcpy(grown, buffer_ + next_, available_ * sizeof(char16_t));
  FreeBlock(buffer_);
  buffer_ = grown;
  capacity_ = larger;
  next_ = 0;
  return true;
}

int32_t BinaryInputStream::Read(EventRecord* record) {
  if (record != nullptr && record->Code == EventCode::ReadRecord) return ReadRecord(record);
  return InputStream::Read(record);
}

int32_t BinaryInputStream::ReadRecord(EventRecord* record) {
  const uintptr_t tag = record->Args[1];
  if (ended_) {
    ReplyEnd(record, tag);
    return 1;
  }
  if (foreign_) {
    ReplyMessage(record, tag, kUnknownFormat);
    return 1;
  }
  bool failed = false;
  for (;;) {
    const RecordExtent extent = FrameRecord(buffer_ + next_, available_);
    if (extent.framing == Framing::kWhole) {
      if (buffer_[next_] == EventCode::EndOfData && !EndsTheFile(extent.words)) {
        if (readError_) break;
        ReplyMessage(record, tag, kDataAfterEnd);
        return failed ? 0 : 1;
      }
      Deliver(record, tag, extent.words);
      return failed ? 0 : 1;
    }
    if (extent.framing == Framing::kCorrupt) break;
    if (!file_.IsOpen()) {
      // Nothing more to read: the file ends after whole records or inside
      // one, without its stored end. A read error says nothing of that.
      if (readError_) break;
      ReplyMessage(record, tag, kUnexpectedEnd);
      return failed ? 0 : 1;
    }
    if (available_ == capacity_ && !Grow()) {
      // No memory for the record: a read error.
      readError_ = failed = true;
      break;
    }
    const uint32_t before = available_;
    if (!Fill()) readError_ = failed = true;
    // A fill that adds nothing to an open file could repeat for ever.
    if (available_ == before && file_.IsOpen()) break;
  }
  ReplyMessage(record, tag, kUnknownFormat);
  return readError_ ? 0 : 1;
}

void BinaryInputStream::Deliver(EventRecord* record, uintptr_t tag, uint32_t words) {
  const char16_t* at = buffer_ + next_;
  const uint16_t code = at[0];
  record->Code = code;
  record->Tag = tag;
  switch (EventClass(code)) {
    case 1:
      record->ArgCount = 2;
      record->Args[0] = reinterpret_cast<uintptr_t>(at + 2);
      record->Args[1] = at[1];
      break;
    case 2:
      record->ArgCount = 1;
      record->Args[0] = reinterpret_cast<uintptr_t>(at + 1);
      break;
    case 4:
      record->ArgCount = 1;
      record->Args[0] = at[1];
      break;
    default: record->ArgCount = 0; break;
  }
  next_ += words;
  available_ -= words;
  if (code == EventCode::EndOfData) {
    // A stored end: nothing after it is read.
    file_.Close();
    ended_ = true;
  }
}

void BinaryInputStream::ReplyEnd(EventRecord* record, uintptr_t tag) {
  record->Code = EventCode::EndOfData;
  record->ArgCount = 0;
  record->Tag = tag;
}

void BinaryInputStream::ReplyMessage(EventRecord* record, uintptr_t tag, const char* text) {
  file_.Close();
  ended_ = true;
  foreign_ = false;
  next_ = available_ = 0;
  // Each byte of the text is one unit; the constructor made room for it.
  size_t i = 0;
  do buffer_[i] = static_cast<unsigned char>(text[i]);
  while (text[i++] != 0);
  record->Code = EventCode::FatalErrorMessage;
  record->ArgCount = 1;
  record->Tag = tag;
  record->Args[0] = reinterpret_cast<uintptr_t>(buffer_);
}

int16_t BinaryInputStream::GetProgress(int16_t scale) {
  if (!file_.IsOpen() || file_.Size() < 0) return -1;
  // Words read ahead into the buffer are not read yet.
  return ScaledProgress(file_.Position() - int64_t{2} * available_, file_.Size(), scale);
}

int32_t BinaryInputStream::Describe(TextString* target) { return DescribeInto(description_, target); }

}  // namespace vx
