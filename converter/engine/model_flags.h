#pragma once
// What the bits of a content model's records mean to the engine: the flags
// of an element's or a nested group's record, and those of a token. Both the
// walk (content_model.h) and the indexes built from the file
// (model_index.h) read them.

#include <cstdint>

namespace sg2prs {

// Content-model flags of element and group records.
inline constexpr std::uint16_t kModelMayBeEmpty = 0x0001;
inline constexpr std::uint16_t kModelRepeats = 0x0002;
inline constexpr std::uint16_t kModelSequence = 0x0020;
inline constexpr std::uint16_t kModelChoice = 0x0040;
inline constexpr std::uint16_t kModelAllOf = 0x0080;
inline constexpr std::uint16_t kModelAny = 0x0400;
inline constexpr std::uint16_t kModelEmpty = 0x0800;
inline constexpr std::uint16_t kModelMixed = 0x4000;
inline constexpr std::uint16_t kModelElementContent = 0x8000;
// Token flags.
inline constexpr std::uint8_t kTokenOptional = 0x01;
inline constexpr std::uint8_t kTokenRepeats = 0x02;

}  // namespace sg2prs
