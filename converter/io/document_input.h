// Buffered reading of the document instance from the source stack: the
// document file at the bottom, entity replacement texts pushed above it.
// Statuses: 0, 1 (source stack full), 2 (out of memory), 42 (end of input).
#pragma once

#include <cstdint>

#include "platform/file.h"

namespace sg2prs {

std::uint32_t PushFileInput(platform::FileHandle file);
// Pushes a memory source over a copy of `count` bytes of `text`; 1 when the
// stack already holds its most memory sources (nothing is pushed).
std::uint32_t PushMemoryInput(const std::uint8_t* text, std::uint32_t count);
// Removes the current source and empties the input buffer.
void PopInput();

std::uint32_t ReadInputByte(std::uint8_t& byte);
// Steps back one byte; at the very start of an entity text the entity is
// left and the step is taken in the source below.
std::uint32_t UnreadInputByte();

// The logical position in the current source.
std::int64_t TellInput();
void SeekInput(std::int64_t position);

}  // namespace sg2prs
