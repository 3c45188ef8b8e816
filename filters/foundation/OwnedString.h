#pragma once
// A string that owns its buffer. An empty string owns none: its data is one
// process-wide zero unit, so empty strings cost no allocation.

#include <cstdint>

#include "TextString.h"

namespace vx {

class OwnedString : public TextString {
 public:
  OwnedString() noexcept;
  explicit OwnedString(const TextString& other);
  OwnedString(const OwnedString& other);
  OwnedString(const Format* format, const void* text);
  OwnedString(const Format* format, const void* text, std::uint16_t count);
  ~OwnedString() override;

  // Both copy the content as TextString::Assign does.
  OwnedString& operator=(const OwnedString& other);
  OwnedString& operator=(const TextString& other);

  TextString& Clear() override;
  TextString& Truncate(std::uint16_t n) override;
  TextString& Compact() override;
  std::uint16_t Length() const override { return length_; }
  std::uint16_t ByteSize() const override;
  std::uint16_t CapacityBytes() const override;
  TextString& SetFormat(const Format* format) override;
  const char16_t* Data() const override { return data_; }
  char16_t* GetBuffer(std::uint32_t bytes) override;
  char16_t* GrowBuffer(std::uint32_t bytes) override;
  std::uint16_t Recount() override;
  void SetLength(std::uint16_t n) override;

  // Grows to n + n/4 + 8 units (at most the cap) when n = `units` passes the
  // capacity, keeping every unit of the old capacity, so that a suffix parked
  // there by a window survives; shrinks to exactly n otherwise (never below
  // native content and its terminator), n = 0 freeing the buffer. False when
  // refused (over the cap or no memory; the buffer is unchanged).
  bool Reserve(std::uint32_t units);

  std::uint16_t Capacity() const { return capacity_; }
  const Format* AttachedFormat() const { return format_; }

 private:
  char16_t* data_;
  std::uint16_t capacity_ = 0;
  std::uint16_t length_ = 0;
  const Format* format_ = nullptr;
};

}  // namespace vx
