// One conversion through the export of the shipped converter library, built
// in the fuzz tree and loaded into the target's process, over files in the
// target's scratch directory.
//
// The library stays loaded for the whole fuzz run: libFuzzer keeps the
// coverage counters of every library that reports to it, and one unloaded
// and loaded again would leave it reading freed memory. Each conversion
// still starts clean: the export sets every process-wide record of its own
// afresh when it starts and releases its heap, files and temporary copies
// when it ends. After every run the harness checks that no temporary file
// and no descriptor is left, libFuzzer's leak check of each input finds
// memory left behind, and now and then an input converted twice in a row
// must give the same status and output both times.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

// The fixed inputs of a target: the LGC file and the mapping file built
// from their descriptions (files in the source tree, read at start-up), and
// the document as it stands. A null or empty name: that input is the one
// fuzzed.
struct ExportFixture {
  const char* LgcDescription = nullptr;
  const char* MappingDescription = nullptr;
  const char* Document = nullptr;
};

class ExportHarness {
 public:
  // Loads the library and writes the fixed inputs; a failure stops the
  // target at once.
  explicit ExportHarness(const ExportFixture& fixture);

  // Converts with `fuzzed` in the place of the input the fixture leaves
  // open; checks the status and what the run left. Returns the status.
  int Convert(std::string_view fuzzed);

 private:
  int ConvertOnce();

  using Export = int(const char*, const char*, const char*, const char*);
  Export* convert_ = nullptr;
  std::string document_, lgc_, mapping_, output_;
  std::string* fuzzed_ = nullptr;  // the path the fuzzed input is written to
  unsigned runs_ = 0;
};

}  // namespace fuzzing
