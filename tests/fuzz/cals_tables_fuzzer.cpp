// Documents with CALS tables through the export, with the LGC file of the
// CALS fixture (the CALS model chosen) and its mapping file: both passes of
// the table engine, the model's refusals and the tables read again as
// content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/export_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ExportHarness harness(
      {.LgcDescription = "tests/fixtures/cals/cals.lgc.txt", .MappingDescription = "tests/fixtures/cals/cals.map.txt"});
  harness.Convert({reinterpret_cast<const char*>(data), size});
  return 0;
}
