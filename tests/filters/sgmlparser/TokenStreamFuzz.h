// Token streams made from arbitrary bytes, run through the engine with the
// parse step's error recovery. Shared by the seeded CTest and the libFuzzer
// target.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx::sgml {

// Runs the stream on an engine of stackSize entries; returns "" when every
// call kept the engine's invariants, else what broke.
std::string RunTokenStream(std::span<const uint8_t> bytes, int stackSize);

// The bytes that RunTokenStream reads as these tokens (codes with a name, or 0).
std::vector<uint8_t> EncodeTokens(const std::vector<int>& tokens);

}  // namespace vx::sgml
