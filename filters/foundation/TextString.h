#pragma once
// Strings of 16-bit units. TextString is the interface; OwnedString owns a
// heap buffer, WindowString edits a part of another string in place, and a
// library may implement the interface over a buffer of its own.
//
// A string without a format is native: its units are followed by a zero unit.
// A string with a format attached holds its content as the format stores it.
//
// Sizes have a hard cap: a capacity is at most 32,767 units, native content at
// most 32,766 units, stored content at most 65,533 bytes. A request beyond the
// cap, or one that finds no memory, is refused like a failed allocation: null
// from GetBuffer/GrowBuffer and the string unchanged. Text is never cut.

#include <cstdint>

#include "ServiceTables.h"

namespace vx {

inline constexpr std::uint32_t kMaxCapacityUnits = 32767;
inline constexpr std::uint32_t kMaxContentUnits = kMaxCapacityUnits - 1;
inline constexpr std::uint32_t kMaxBufferBytes = 2 * kMaxCapacityUnits;  // 65,534
inline constexpr std::uint32_t kMaxStoredBytes = kMaxBufferBytes - 1;    // 65,533

// Units before the first zero unit, at most 65,535; 0 for null.
std::uint16_t WideLength(const char16_t* text) noexcept;

class TextString {
 public:
  virtual ~TextString() = default;

  // Empties the string and detaches its format without converting anything.
  virtual TextString& Clear() = 0;
  // Shortens to n units; never lengthens.
  virtual TextString& Truncate(std::uint16_t n) = 0;
  // Shrinks the buffer to the content.
  virtual TextString& Compact() = 0;
  virtual std::uint16_t Length() const = 0;
  // Bytes the content takes, terminator included.
  virtual std::uint16_t ByteSize() const = 0;
  virtual std::uint16_t CapacityBytes() const = 0;
  // Converts the content to `format` (null: native). When the room for a
  // conversion cannot be had the string keeps its state: encoded as it was
  // when decoding fails, native without the new format when encoding fails.
  virtual TextString& SetFormat(const Format* format) = 0;
  // The stored units; never null.
  virtual const char16_t* Data() const = 0;
  // The buffer, enlarged to at least `bytes` with the content kept; null when
  // that is beyond the cap or memory is exhausted (the string is unchanged).
  virtual char16_t* GetBuffer(std::uint32_t bytes) = 0;
  virtual char16_t* GrowBuffer(std::uint32_t bytes) = 0;
  // Sets the length from the stored content and returns it.
  virtual std::uint16_t Recount() = 0;
  // Native: clamps n below the capacity and writes the terminator there.
  // Encoded: stores n as given.
  virtual void SetLength(std::uint16_t n) = 0;

  // Whether `address` lies inside the memory this string edits (for a window,
  // its parent's). A source found there is copied aside before the buffer can
  // move.
  virtual bool Holds(const void* address) const;

  // Copies other's stored bytes and length; this string's format stays.
  TextString& Assign(const TextString& other);
  // Takes zero-terminated text stored in `format` (null: native units) and
  // ends native. Null text makes the string empty.
  TextString& AssignEncoded(const Format* format, const void* text);
  // As AssignEncoded with `count` stored units.
  TextString& AssignBuffer(const Format* format, const void* text, std::uint16_t count);
  TextString& Append(const TextString& other);
  TextString& Erase(std::uint16_t position, std::uint16_t count);
  // Erases the units that `matcher` accepts at the start.
  TextString& StripPrefix(const Matcher* matcher);

  // The first atom's length under `metric`; the whole length without one.
  std::uint16_t AtomLength(const Metric* metric) const;
  // Units `matcher` accepts at the start; 0 without one.
  std::uint16_t MatchLength(const Matcher* matcher) const;
  // Units accepted by applying `matcher` again and again from the start.
  std::uint16_t SpanLength(const Matcher* matcher) const;
  // Position of the first match of at least the matcher's minimum length,
  // stepping by the metric's atoms (without a metric only position 0 is
  // tried); the length when there is none.
  std::uint16_t Find(const Matcher* matcher, const Metric* metric) const;

 protected:
  TextString() = default;
  TextString(const TextString&) = default;
  TextString& operator=(const TextString&) = default;

  // The format change shared by the implementations: `attached` and `length`
  // are the implementation's own fields; the buffer is reached through the
  // virtual slots.
  void ChangeFormat(const Format*& attached, std::uint16_t& length, const Format* next);

 private:
  // Replaces the content by `count` native units and detaches the format.
  bool ReplaceWithUnits(const char16_t* units, std::uint16_t count);
};

}  // namespace vx
