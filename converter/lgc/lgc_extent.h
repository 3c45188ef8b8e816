// The length of a section body on file, from its number and count. One rule
// for the pre-check and the loader, so that both walk the file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sg2prs::lgc {

// How many leading body bytes the extent depends on: 4 for section 26 (its
// two lengths) and for section 27 with a count (its u32 body length), else 0.
size_t ExtentHeadSize(int number, uint16_t count);

// The body's length in bytes, or nothing when the count contradicts the
// section's fixed size: 17 and 18 need count 128, 23 count 1, 26 count
// 4 + a + b, 27 (count not 0) a body length of at least 4. `head` holds the
// ExtentHeadSize leading bytes of the body.
std::optional<uint32_t> BodyExtent(int number, uint16_t count, uint16_t version, std::span<const uint8_t> head);

}  // namespace sg2prs::lgc
