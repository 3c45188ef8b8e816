// Mutated DTD texts for the parser, and the properties every run on them must
// keep: it reaches ParseDone within a budget of steps, every message has a
// line, and every stream the host opened is closed exactly once. Shared by
// the seeded CTest run and the libFuzzer target.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vx::sgml {

// Seeds: small DTDs covering every kind of declaration, and windows of the
// real DTDs that are installed.
std::vector<std::string> FuzzSeeds();

// One input made from the seeds by a few random edits and splices.
std::string MutateDtd(const std::vector<std::string>& seeds, std::mt19937& random);

// Runs the input (entities served from memory) and returns what broke a
// property, empty when none did.
std::string RunFuzzInput(const std::string& text);

}  // namespace vx::sgml
