// LGC files through the export, with the memo sample's document and mapping
// file: the loader's checks, then everything that reads the loaded file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/export_harness.h"

namespace {

// Until the loader refuses a content token that names an element id from
// 32768 up or the any element (id 1), the element engine goes round for
// ever on the first tag of such a file, and the run would find that one
// hang and nothing else: the target passes such files over.
bool NamesUnrefusedElement(std::string_view file) {
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1]) << 8);
  };
  if (file.size() < 24) return false;
  const unsigned version = static_cast<std::uint8_t>(file[10]) << 8 | static_cast<std::uint8_t>(file[11]);
  // The bytes per record of sections 0 to 3; section 4 holds 3-byte tokens.
  const std::size_t unit[] = {0, 1, version < 0x200 ? 19u : 23u, 1};
  std::size_t at = 24;
  for (int section = 0; section < 4; ++section) {
    if (at + 3 > file.size()) return false;
    at += 3 + (section == 0 ? 30 : u16(at + 1) * unit[section]);
  }
  if (at + 3 > file.size()) return false;
  const std::size_t tokens = u16(at + 1);
  for (std::size_t token = 0, first = at + 3; token < tokens && first + 3 * token + 3 <= file.size(); ++token) {
    const unsigned element = u16(first + 3 * token + 1);
    if (element == 1 || element >= 32768) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ExportHarness harness({.MappingDescription = "samples/memo/memo.mapdesc",
                                         .Document = "samples/memo/memo.sgm"});
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (NamesUnrefusedElement(file)) return 0;
  harness.Convert(file);
  return 0;
}
