// libFuzzer entry: raw bytes as a document instance, scanned with and
// without SHORTTAG; any status but 42 or 43 is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/converter/instance/instance_fixture.h"
#include "tests/converter/instance/scan_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sg2prs::testing_instance;
  static ScanHarness harness(kScannerLgc);
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const bool shortTag : {false, true}) {
    const HarnessScan scan = harness.Scan(input, shortTag);
    if (scan.Result != sg2prs::kEndOfInput && scan.Result != sg2prs::kNestingOverflow) std::abort();
  }
  return 0;
}
