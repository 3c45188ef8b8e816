#pragma once
// The tables of plain functions that stand behind a service object's header.
// Every procedure takes its own table's address first, so one procedure can
// serve several tables and reach data stored beside its table.
//
// Lengths, positions and byte counts are unsigned 16-bit; a size that does not
// fit saturates at 65,535, which every string refuses.

#include <cstdint>

namespace vx {

// An encoding that a string can hold its content in. "Stored text" is the
// content as the format keeps it (for an 8-bit format, zero-terminated bytes).
//
// The contract every format keeps, and the strings rely on:
// - Encode and Decode convert in place and never write at or past
//   `capacityBytes` (the buffer's real capacity): encoding is bounded by the
//   destination and ends after the last whole character that fits.
// - Decoded content holds no zero unit.
// - EncodedSize and DecodedSize store the bytes the conversion needs, the
//   terminator included, saturating at 65,535; their results are unused.
struct Format {
  std::uint16_t (*Encode)(const Format* table, void* text, std::uint16_t length, std::uint16_t capacityBytes);
  std::uint16_t (*Decode)(const Format* table, void* text, std::uint16_t length, std::uint16_t capacityBytes);
  std::uint16_t (*EncodedSize)(const Format* table, std::uint16_t* bytes, const void* units, std::uint16_t length);
  std::uint16_t (*DecodedSize)(const Format* table, std::uint16_t* bytes, const void* text, std::uint16_t length);
  // Length of a zero-terminated stored text, in the format's units.
  std::uint16_t (*Length)(const Format* table, const void* text);
  // Bytes of `length` stored units plus the terminator.
  std::uint16_t (*ByteSize)(const Format* table, const void* text, std::uint16_t length);
};

// Units accepted at the start of a text (0: no match).
struct Matcher {
  std::uint16_t (*Match)(const Matcher* table, const char16_t* text, std::uint16_t length);
  std::uint16_t MinimumLength;
};

// Units that form the first atom of a text, the smallest piece one may step over.
struct Metric {
  std::uint16_t (*AtomLength)(const Metric* table, const char16_t* text, std::uint16_t length);
};

// 1 when `a` sorts after `b`, -1 when before, 0 when equal.
struct Comparer {
  std::int32_t (*Compare)(const Comparer* table, const char16_t* a, const char16_t* b, std::uint16_t lengthA,
                          std::uint16_t lengthB);
};

// A position in the text near `position`, never beyond `length`.
struct Seeker {
  std::uint16_t (*Seek)(const Seeker* table, const char16_t* text, std::uint16_t length, std::uint16_t position);
};

// Maps a text in place and returns its length; MappedSize stores the bytes the
// mapped text takes (when `bytes` is not null) and returns the length.
struct Mutator {
  std::uint16_t (*Map)(const Mutator* table, char16_t* text, std::uint16_t length);
  std::uint16_t (*MappedSize)(const Mutator* table, std::uint16_t* bytes, const char16_t* text, std::uint16_t length);
};

}  // namespace vx
