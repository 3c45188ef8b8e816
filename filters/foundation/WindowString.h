#pragma once
// A window over part of another string (its parent), edited in place. While
// the window is open the parent's buffer holds the prefix, the window's units,
// a gap, and the suffix parked at the very end of the capacity, so the window
// grows and shrinks without moving the suffix; closing the window moves the
// suffix back and sets the parent's length. The parent must not be used while
// a window is open on it, and at most one window is open on a parent.
//
// A window whose parent cannot supply its buffer is inert: length 0, every
// edit a no-op, the parent untouched.

#include <cstdint>

#include "TextString.h"

namespace vx {

class WindowString : public TextString {
 public:
  // Opens a window on the parent's units [start, start + count), both clamped
  // to the parent's text.
  WindowString(TextString& parent, std::uint16_t start, std::uint16_t count);
  ~WindowString() override;

  WindowString(const WindowString&) = delete;
  WindowString& operator=(const WindowString&) = delete;

  TextString& Clear() override;
  TextString& Truncate(std::uint16_t n) override;
  TextString& Compact() override;
  std::uint16_t Length() const override { return length_; }
  std::uint16_t ByteSize() const override;
  std::uint16_t CapacityBytes() const override;
  TextString& SetFormat(const Format* format) override;
  const char16_t* Data() const override;
  char16_t* GetBuffer(std::uint32_t bytes) override;
  char16_t* GrowBuffer(std::uint32_t bytes) override;
  std::uint16_t Recount() override;
  void SetLength(std::uint16_t n) override;
  bool Holds(const void* address) const override;

  bool IsInert() const { return parent_ == nullptr; }
  std::uint16_t TotalLength() const;
  std::uint16_t Start() const { return prefix_; }
  std::uint16_t Remaining() const;

  // Takes `take` units from the suffix onto the window's end, then moves the
  // start forward by `skip` (taking more first if the window is shorter than
  // `skip`). Returns the window's length.
  std::uint16_t Advance(std::uint16_t skip, std::uint16_t take);
  // Moves the start back by `back`, then gives the last `giveBack` units of
  // the window to the suffix. Returns the window's length.
  std::uint16_t Retreat(std::uint16_t back, std::uint16_t giveBack);
  // Sets the window's length within the parent's text.
  void Resize(std::uint16_t n);
  // Extends the window to the end of the parent.
  void TakeRest();
  // Makes room for `units` in the gap, enlarging the parent; false when
  // refused (over the cap or no memory), window and parent unchanged.
  bool Grow(std::uint32_t units);

 private:
  void OpenGap();
  void CloseGap();

  TextString* parent_ = nullptr;
  std::uint16_t prefix_ = 0;
  std::uint16_t suffix_ = 0;
  char16_t* window_ = nullptr;
  std::uint16_t gapCapacity_ = 0;
  std::uint16_t length_ = 0;
  const Format* format_ = nullptr;
};

}  // namespace vx
