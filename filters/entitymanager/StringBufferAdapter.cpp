/*
 * Serves the string interface straight from a host-owned buffer record, asking the host's grow
 * callback for room and rereading the capacity after each call. Native text stays 0-terminated;
 * with a format set, sizes and lengths come from the format's own functions.
 */
#include "StringBufferAdapter.h"

#include <algorithm>

#include "ZeroUnit.h"

namespace vx {

void StringBufferAdapter::Grow(std::uint32_t units) {
  if (record_->grow == nullptr) return;
  // Requests above 65,535 units are capped to fit the callback's 16-bit count.
  record_->grow(record_, static_cast<std::uint16_t>(std::min<std::uint32_t>(units, 0xFFFF)));
}

TextString& StringBufferAdapter::Clear() {
  if (Capacity() != 0) record_->data[0] = 0;
  record_->length = 0;
  format_ = nullptr;
  return *this;
}

TextString& StringBufferAdapter::Truncate(std::uint16_t n) {
  if (record_->length > n) {
    record_->length = n;
    if (format_ == nullptr && n < Capacity()) record_->data[n] = 0;
  }
  return *this;
}

TextString& StringBufferAdapter::Compact() {
  if (format_ == nullptr && record_->length == 0) Grow(0);
  return *this;
}

std::uint16_t StringBufferAdapter::ByteSize() const {
  if (format_ != nullptr) return format_->ByteSize(format_, Data(), record_->length);
  // Native size is two bytes per unit plus the terminator: a length of 10 gives 22 bytes, capped
  // at 65,535.
  return static_cast<std::uint16_t>(std::min(2u * record_->length + 2u, 0xFFFFu));
}

std::uint16_t StringBufferAdapter::CapacityBytes() const {
  return static_cast<std::uint16_t>(std::min(2u * Capacity(), kMaxBufferBytes));
}

TextString& StringBufferAdapter::SetFormat(const Format* format) {
  exactGrowth_ = true;
  ChangeFormat(format_, record_->length, format);
  exactGrowth_ = false;
  return *this;
}

const char16_t* StringBufferAdapter::Data() const { return Capacity() != 0 ? record_->data : SharedZeroUnit(); }

char16_t* StringBufferAdapter::GetBuffer(std::uint32_t bytes) {
  if (2u * Capacity() < bytes) {
    // Example: a request for 100 bytes asks for 60 units with the usual slack, but exactly 50
    // during SetFormat.
    Grow(exactGrowth_ ? (bytes + 1u) / 2u : (bytes + 1u) / 2u + 10u);
    if (2u * Capacity() < bytes) return nullptr;
  }
  return Capacity() != 0 ? record_->data : nullptr;
}

std::uint16_t StringBufferAdapter::Recount() {
  const std::uint16_t capacity = Capacity();
  if (format_ != nullptr) {
    record_->length = format_->Length(format_, Data());
  } else if (capacity != 0) {
    char16_t* data = record_->data;
    // The last slot is forced to 0, so the count stops inside the buffer even if the host left no
    // terminator.
    data[capacity - 1] = 0;
    record_->length = WideLength(data);
    data[record_->length] = 0;
  } else {
    record_->length = 0;
  }
  return record_->length;
}

void StringBufferAdapter::SetLength(std::uint16_t n) {
  if (format_ != nullptr) {
    record_->length = n;
    return;
  }
  const std::uint16_t capacity = Capacity();
  // A capacity of 5 caps a length of 9 at 4, leaving slot 4 for the terminator.
  n = capacity == 0 ? 0 : std::min<std::uint16_t>(n, capacity - 1);
  if (capacity != 0) record_->data[n] = 0;
  record_->length = n;
}

bool StringBufferAdapter::Holds(const void* address) const {
  const auto* unit = static_cast<const char16_t*>(address);
  return Capacity() != 0 && unit >= record_->data && unit < record_->data + Capacity();
}

}  // namespace vx
