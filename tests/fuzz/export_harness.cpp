/*
 * Loads the converter's export once per process, writes the fixture's fixed inputs into the
 * scratch directory, and leaves one of the three paths (document, LGC, mapping) for the fuzzed
 * bytes, pointed to by fuzzed_. Each Convert overwrites that one file, runs the export through
 * ConvertOnce, which checks the status and what the run left behind, and every kRepeatEvery-th
 * call runs the same input again to compare results. The constructor must have finished before
 * Convert, since Convert dereferences fuzzed_.
 */
#include "tests/fuzz/export_harness.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "FilterLibrary.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzzing {
namespace {

// The statuses the export returns (a failed table scratch file is -1).
constexpr int kExportStatuses[] = {0, 2, 13, 14, 36, 43, -1};

// Every this many inputs one is converted twice.
constexpr unsigned kRepeatEvery = 8;

std::string Source(const char* relative) { return std::string(VX_SOURCE_DIR) + "/" + relative; }

// ReadFile returns empty on failure, so an empty description file is treated as unreadable and
// stops the target.
std::string Description(const char* relative) {
  const std::string text = ReadFile(Source(relative));
  if (text.empty()) FuzzFailure("cannot read " + Source(relative));
  return text;
}

// A parse or build error becomes FuzzFailure, which never returns, so the catch needs no return
// value.
std::string LgcBytes(const char* relative) {
  try {
    const auto file = lgcbuild::Build(lgcbuild::ParseDescription(Description(relative)));
    return std::string(file.bytes.begin(), file.bytes.end());
  } catch (const std::exception& error) {
    FuzzFailure(std::string(relative) + ": " + error.what());
  }
}

std::string MappingBytes(const char* relative) {
  try {
    const auto file = mapping_builder::Build(Description(relative));
    return std::string(file.Data.begin(), file.Data.end());
  } catch (const std::exception& error) {
    FuzzFailure(std::string(relative) + ": " + error.what());
  }
}

// Null and empty both mean the input is left open for fuzzing.
bool Given(const char* name) { return name != nullptr && *name != '\0'; }

}  // namespace

ExportHarness::ExportHarness(const ExportFixture& fixture) {
  // Shared by every harness in the process and never closed, so the library stays loaded across
  // inputs.
  static vx::FilterLibrary library;
  if (!library.IsOpen() && !library.Open(VX_CONVERTER_LIBRARY)) FuzzFailure(library.Error());
  convert_ = library.Symbol<Export>("SGMLToPressling");
  if (!convert_) FuzzFailure(library.Error());

  document_ = ScratchDirectory() + "/document.sgm";
  lgc_ = ScratchDirectory() + "/compiled.lgc";
  mapping_ = ScratchDirectory() + "/rules.map";
  output_ = ScratchDirectory() + "/output.txt";
  // When more than one input is left open, the last check wins: mapping over LGC over document.
  if (Given(fixture.Document))
    WriteScratch("document.sgm", Description(fixture.Document));
  else
    fuzzed_ = &document_;
  if (Given(fixture.LgcDescription))
    WriteScratch("compiled.lgc", LgcBytes(fixture.LgcDescription));
  else
    fuzzed_ = &lgc_;
  if (Given(fixture.MappingDescription))
    WriteScratch("rules.map", MappingBytes(fixture.MappingDescription));
  else
    fuzzed_ = &mapping_;
  // All three inputs were given, so there is nothing for the fuzzed bytes to replace.
  if (!fuzzed_) FuzzFailure("the fixture leaves no input to fuzz");
}

int ExportHarness::Convert(std::string_view fuzzed) {
  // WriteScratch takes a name inside the scratch directory, so only the part after the last slash
  // is used, e.g. ".../rules.map" gives "rules.map".
  WriteScratch(fuzzed_->substr(fuzzed_->rfind('/') + 1), fuzzed);
  const int status = ConvertOnce();
  // Now and then the same input again, right after itself: a result that
  // differs from the first, made right after another input, shows state
  // that a conversion left behind.
  if (++runs_ % kRepeatEvery == 0) {
    // Read before the second run, which overwrites the same output file.
    const std::string output = ReadFile(output_);
    if (ConvertOnce() != status || ReadFile(output_) != output)
      FuzzFailure("the same input converted again gave another result");
  }
  ::unlink(output_.c_str());
  return status;
}

int ExportHarness::ConvertOnce() {
  const int descriptors = OpenDescriptors();
  const int status = convert_(document_.c_str(), lgc_.c_str(), mapping_.c_str(), output_.c_str());
  // Any status outside the known list fails the input.
  if (std::find(std::begin(kExportStatuses), std::end(kExportStatuses), status) == std::end(kExportStatuses))
    FuzzFailure("the export returned " + std::to_string(status));
  // output.txt is allowed here because Convert removes it once the checks are done.
  CheckNothingLeft(descriptors, "the conversion", {"output.txt"});
  return status;
}

}  // namespace fuzzing
