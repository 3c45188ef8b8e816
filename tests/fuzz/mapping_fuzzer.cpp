// Mapping files through the export, with the memo sample's document and LGC
// file: the reader's tables and packet groups, the name binding and the
// rules run on every element of the memo.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/export_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ExportHarness harness(
      {.LgcDescription = "samples/memo/memo.desc", .Document = "samples/memo/memo.sgm"});
  harness.Convert({reinterpret_cast<const char*>(data), size});
  return 0;
}
