#pragma once
// The numeric-reference encoding over plain buffers: 16-bit units become one
// byte each, except the units that cannot stand as a byte, which become
// "&#" decimal digits ";". Decoding turns each recognised reference back into
// one unit and every other byte into the unit of the same value.
//
// Counts are 32-bit; nothing is written at or past a destination's capacity,
// and a text that does not fit is cut after its last whole character or
// reference, terminated.

#include <cstdint>

namespace vx::env {

// Whether the unit at `at` must be written as a reference: a code from 256
// up; a C0 control other than TAB, LF and CR; a C1 control (128 to 159); or an
// ampersand that "#" and a digit follow, so that decoding cannot misread it.
bool NeedsReference(const char16_t* units, uint32_t length, uint32_t at);

// The bytes that encoding `length` units takes, without the terminator.
uint32_t EncodedByteCount(const char16_t* units, uint32_t length);

// The units that decoding `length` bytes gives, without the terminator.
uint32_t DecodedUnitCount(const uint8_t* bytes, uint32_t length);

// Where the source of a conversion lies: apart from the destination, or
// inside it at a byte offset, in which case the conversion stops before it
// would overwrite source text it has not read yet.
inline constexpr uint32_t kSeparateSource = UINT32_MAX;

// Encodes into `out`, which holds `capacity` bytes, and writes the 0 byte
// after the result (nothing when `capacity` is 0). Returns the bytes written
// before the terminator.
uint32_t EncodeReferences(const char16_t* units, uint32_t length, uint8_t* out, uint32_t capacity,
                          uint32_t sourceOffset = kSeparateSource);

// Decodes into `out`, which holds `capacity` bytes (whole units are used),
// and writes the 0 unit after the result when there is room for one. Reads
// no more than `length` bytes. Returns the units written before the
// terminator.
uint32_t DecodeReferences(const uint8_t* bytes, uint32_t length, char16_t* out, uint32_t capacity,
                          uint32_t sourceOffset = kSeparateSource);

}  // namespace vx::env
