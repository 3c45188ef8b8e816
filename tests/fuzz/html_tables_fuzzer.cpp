// Documents with HTML tables through the export, with an LGC file of HTML
// 4.01's table part (the HTML model chosen) and its mapping file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/export_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ExportHarness harness({.LgcDescription = "tests/fuzz/fixtures/html_tables.lgc.txt",
                                         .MappingDescription = "tests/fuzz/fixtures/html_tables.map.txt"});
  harness.Convert({reinterpret_cast<const char*>(data), size});
  return 0;
}
