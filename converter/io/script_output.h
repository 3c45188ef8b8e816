// Buffered writing of the tagged-text output. Every byte of 128 or more goes
// out as "<@ddd>" with its three decimal digits; nothing else is escaped here.
// Statuses: 0, or 14 when the output could not take the bytes.
#pragma once

#include <cstdint>

namespace sg2prs {

// One byte with the escape rule; an escape is stored whole or not at all.
std::uint32_t PutOutputChar(std::uint8_t byte);
// PutOutputChar for each byte up to the NUL; stops at the first failure.
std::uint32_t PutOutputString(const char* text);
// One byte as it is.
std::uint32_t PutRawByte(std::uint8_t byte);
// Writes the pending bytes. After a short write only the unwritten rest
// stays pending, so no byte goes out twice.
std::uint32_t FlushOutput();

// Takes back every byte written since the output's logical position was
// `mark`: from the pending buffer when all of them are still there, else by
// cutting the file back to `mark` and dropping what is pending. 0, or 14 when
// the file cannot be moved or cut.
std::uint32_t DiscardOutputFrom(std::int64_t mark);

}  // namespace sg2prs
