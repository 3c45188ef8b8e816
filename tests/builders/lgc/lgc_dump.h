// Annotated hex of an LGC file, one field a line: the hex bytes, then "#" and
// what the field is. lgcdump prints it; the golden fixtures are written in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lgcbuild {

// The header, then each section's number, count, offset and records with
// their fields decoded. A file that ends early or holds bytes after its last
// section gets them listed as such; nothing is read past the end.
std::string DumpLgc(const std::vector<uint8_t>& bytes);

// The bytes of annotated hex text: every pair of hex digits before a "#" on
// each line. Throws DescriptionError on anything else.
std::vector<uint8_t> ParseAnnotatedHex(const std::string& text);

}  // namespace lgcbuild
