#pragma once
// A string over a buffer that the host owns and grows through its callback,
// so that a stream can describe itself straight into the host's memory.
//
// The record's data and capacity are read again after every callback. A
// host that gives less room than asked gets a refusal, never a cut text:
// GetBuffer and GrowBuffer answer null, SetFormat leaves the text as it was.
// Nothing is written at or past the capacity; a null data pointer counts as
// no room, a null callback provides none.

#include <cstdint>

#include "TextString.h"
#include "vxeman.h"

namespace vx {

class StringBufferAdapter final : public TextString {
 public:
  explicit StringBufferAdapter(StringBufferRecord* record) : record_(record) {}

  // Empties the host's text (whenever it has room for the terminator) and
  // detaches the format.
  TextString& Clear() override;
  TextString& Truncate(std::uint16_t n) override;
  // Native and empty, the host is told it may release its buffer (grow 0).
  TextString& Compact() override;
  std::uint16_t Length() const override { return record_->length; }
  std::uint16_t ByteSize() const override;
  std::uint16_t CapacityBytes() const override;
  // Each conversion asks the host for exactly the units it needs.
  TextString& SetFormat(const Format* format) override;
  const char16_t* Data() const override;
  // Short of `bytes`, asks the host for (bytes + 1) / 2 + 10 units.
  char16_t* GetBuffer(std::uint32_t bytes) override;
  char16_t* GrowBuffer(std::uint32_t bytes) override { return GetBuffer(bytes); }
  std::uint16_t Recount() override;
  void SetLength(std::uint16_t n) override;
  bool Holds(const void* address) const override;

 private:
  // Units the host's buffer holds: 0 without a buffer.
  std::uint16_t Capacity() const { return record_->data == nullptr ? 0 : record_->capacity; }
  void Grow(std::uint32_t units);

  StringBufferRecord* record_;
  const Format* format_ = nullptr;
  bool exactGrowth_ = false;
};

}  // namespace vx
