/*
 * Implements the owning string over a buffer of 16-bit units whose capacity, length and optional
 * encoding format are tracked separately. Capacity 0 means data_ points at the shared zero unit,
 * and nothing is freed. In this file, allocation and freeing go through Reserve, apart from the
 * destructor's free, and Compact and GetBuffer reach the buffer through it. With no format the
 * content is native and zero-terminated inside the buffer; with a format, length and byte size
 * come from the format's own functions.
 */
#include "OwnedString.h"

#include <algorithm>
#include <cstring>

#include "Allocation.h"
#include "ZeroUnit.h"

namespace vx {
namespace {

// Every empty string points here, and because capacity_ stays 0 for it, neither the destructor nor
// Reserve frees it.
constinit char16_t sharedZeroUnit = 0;

char16_t* AllocateUnits(std::uint32_t units) { return static_cast<char16_t*>(AllocateBlock(units * sizeof(char16_t))); }

}  // namespace

char16_t* SharedZeroUnit() noexcept { return &sharedZeroUnit; }

OwnedString::OwnedString() noexcept : data_(SharedZeroUnit()) {}

OwnedString::OwnedString(const TextString& other) : OwnedString() { Assign(other); }

OwnedString::OwnedString(const OwnedString& other) : OwnedString() { Assign(other); }

OwnedString::OwnedString(const Format* format, const void* text) : OwnedString() { AssignEncoded(format, text); }

OwnedString::OwnedString(const Format* format, const void* text, std::uint16_t count) : OwnedString() {
  AssignBuffer(format, text, count);
}

OwnedString::~OwnedString() {
  if (capacity_ != 0) FreeBlock(data_);
}

// Assign copies through a source copy, so a string assigned to itself keeps
// its content.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
OwnedString& OwnedString::operator=(const OwnedString& other) {
  Assign(other);
  return *this;
}

OwnedString& OwnedString::operator=(const TextString& other) {
  Assign(other);
  return *this;
}

TextString& OwnedString::Clear() {
  if (length_ != 0) {
    data_[0] = 0;
    length_ = 0;
  }
  format_ = nullptr;
  return *this;
}

TextString& OwnedString::Truncate(std::uint16_t n) {
  if (length_ > n) {
    length_ = n;
    // Encoded units need not be 16 bits wide: unit n may lie past the buffer.
    if (format_ == nullptr) data_[n] = 0;
  }
  return *this;
}

TextString& OwnedString::Compact() {
  if (format_ != nullptr) {
    // An encoded text keeps its byte size rounded up to units (5 bytes, 3 units); native content
    // keeps its length plus terminator, and empty content frees the buffer.
    Reserve((ByteSize() + 1u) / 2u);
  } else {
    Reserve(length_ == 0 ? 0u : length_ + 1u);
  }
  return *this;
}

std::uint16_t OwnedString::ByteSize() const {
  if (format_ != nullptr) return format_->ByteSize(format_, data_, length_);
  // Two bytes per unit plus the terminator: length 3 gives 8.
  return static_cast<std::uint16_t>(2u * length_ + 2u);
}

std::uint16_t OwnedString::CapacityBytes() const { return static_cast<std::uint16_t>(2u * capacity_); }

TextString& OwnedString::SetFormat(const Format* format) {
  ChangeFormat(format_, length_, format);
  return *this;
}

char16_t* OwnedString::GetBuffer(std::uint32_t bytes) {
  if (bytes > kMaxBufferBytes) return nullptr;
  // Bytes round up to whole units: 7 bytes ask for 4 units.
  if (2u * capacity_ < bytes && !Reserve((bytes + 1u) / 2u)) return nullptr;
  return data_;
}

char16_t* OwnedString::GrowBuffer(std::uint32_t bytes) { return GetBuffer(bytes); }

std::uint16_t OwnedString::Recount() {
  if (format_ != nullptr) {
    length_ = format_->Length(format_, data_);
  } else if (capacity_ != 0) {
    // Writing a zero in the last unit bounds the scan of WideLength to the buffer.
    data_[capacity_ - 1] = 0;
    length_ = WideLength(data_);
    data_[length_] = 0;
  } else {
    length_ = 0;
    data_[0] = 0;
  }
  return length_;
}

void OwnedString::SetLength(std::uint16_t n) {
  if (format_ != nullptr) {
    length_ = n;
    return;
  }
  // Clamped so the terminator fits: capacity 10 and n 20 give length 9.
  n = capacity_ == 0 ? 0 : std::min<std::uint16_t>(n, capacity_ - 1);
  data_[n] = 0;
  length_ = n;
}

bool OwnedString::Reserve(std::uint32_t units) {
  if (units > capacity_) {
    if (units > kMaxCapacityUnits) return false;
    // Asking for 100 units allocates 100 + 25 + 8 = 133 units.
    const std::uint32_t grown = std::min(units + units / 4u + 8u, kMaxCapacityUnits);
    char16_t* block = AllocateUnits(grown);
    if (block == nullptr) return false;
    if (capacity_ != 0) {
      // The whole old capacity: a window may have parked a suffix at its end.
      std::memcpy(block, data_, capacity_ * sizeof(char16_t));
      FreeBlock(data_);
    } else {
      block[0] = 0;
    }
    data_ = block;
    capacity_ = static_cast<std::uint16_t>(grown);
    return true;
  }
  // Shrinking never cuts native content and its terminator.
  if (format_ == nullptr && length_ != 0) units = std::max<std::uint32_t>(units, length_ + 1u);
  if (units >= capacity_) return true;
  if (units == 0) {
    FreeBlock(data_);
    data_ = SharedZeroUnit();
    capacity_ = 0;
    return true;
  }
  char16_t* block = AllocateUnits(units);
  if (block == nullptr) return false;  // keeps the larger buffer
  std::memcpy(block, data_, units * sizeof(char16_t));
  FreeBlock(data_);
  data_ = block;
  capacity_ = static_cast<std::uint16_t>(units);
  return true;
}

}  // namespace vx
