// LGC files through the export, with the memo sample's document and mapping
// file: the loader's checks, then everything that reads the loaded file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/export_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ExportHarness harness(
      {.MappingDescription = "samples/memo/memo.mapdesc", .Document = "samples/memo/memo.sgm"});
  harness.Convert({reinterpret_cast<const char*>(data), size});
  return 0;
}
