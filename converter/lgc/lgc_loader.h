// Loading an LGC file into the conversion's LgcDescriptor. The file is
// opened once, checked from start to end, then read from the start again
// with every check repeated (nothing locks the file), validated, and closed.
// Every buffer comes from the conversion heap.
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_file_reader.h"

namespace sg2prs {

// 0, or 301 to 305 after showing that code's message with the path as given.
// On failure the descriptor holds no buffer.
std::uint16_t LoadLgcFile(const char* path, LgcDescriptor* descriptor);

// The structural check alone, on its own open of the file: 0, 301, 302, 303
// or 305. Shows nothing.
std::uint16_t PrecheckLgcFile(const char* path);

// Frees every section buffer and the work area, and clears the descriptor.
// Null, or a descriptor already freed, does nothing.
void FreeLgcDescriptor(LgcDescriptor* descriptor);

// The message box of a code from 301 to 305; any other code shows nothing.
void ShowLgcError(const char* path, std::uint16_t code);

// The steps of the two walks over an open file.
std::uint16_t CheckLgcHeader(lgc::LgcFileReader& file, std::uint16_t& version);
std::uint16_t ReadLgcHeader(lgc::LgcFileReader& file, LgcDescriptor& descriptor);
std::uint16_t SkipLgcSection(lgc::LgcFileReader& file, int number, std::uint16_t count, std::uint16_t version);
bool PrepareLgcSection(LgcDescriptor& descriptor, int number, std::uint16_t count);

}  // namespace sg2prs
