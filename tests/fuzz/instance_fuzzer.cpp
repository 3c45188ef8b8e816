// Document instances through the instance scanner, in process, with the
// scanner tests' LGC file loaded once for the whole run and a recorder in
// the place of the element engine: each input is scanned without and with
// SHORTTAG, and every scan must end at the end of its input (42) or at the
// nesting limit (43).
//
// The session stays open from one input to the next (loading the LGC file
// for every input would cost more than the scan); each scan starts from a
// fresh document, an emptied recorder and the scanner's own reset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/converter/instance/instance_fixture.h"
#include "tests/converter/instance/scan_harness.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sg2prs::testing_instance;
  static ScanHarness harness(kScannerLgc);
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const bool shortTag : {false, true}) {
    const HarnessScan scan = harness.Scan(input, shortTag);
    if (scan.Result != sg2prs::kEndOfInput && scan.Result != sg2prs::kNestingOverflow)
      fuzzing::FuzzFailure(std::string("the scan") + (shortTag ? " with SHORTTAG" : "") + " ended with status " +
                           std::to_string(static_cast<std::uint32_t>(scan.Result)));
  }
  return 0;
}
