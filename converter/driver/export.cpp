#include "converter/driver/export.h"

#include <mutex>

#include "converter/driver/conversion.h"
#include "converter/session/status.h"

namespace {

// A conversion keeps its state in process-wide records (the session, the
// element engine, the output stacks, the table engine), so two at once
// would run over each other's. Calls from other threads wait here for the
// one under way.
std::mutex ConversionLock;

// The statuses that the C header names are the converter's own.
static_assert(sg2prsOk == static_cast<int>(sg2prs::kOk) &&
              sg2prsOutOfMemory == static_cast<int>(sg2prs::kOutOfMemory) &&
              sg2prsFileNotOpened == static_cast<int>(sg2prs::kFileNotOpened) &&
              sg2prsShortWrite == static_cast<int>(sg2prs::kShortWrite) &&
              sg2prsNotLoadable == static_cast<int>(sg2prs::kNotLoadable) &&
              sg2prsNestingOverflow == static_cast<int>(sg2prs::kNestingOverflow) &&
              sg2prsScratchFileFailed == static_cast<int>(sg2prs::kScratchFileFailed));

}  // namespace

__attribute__((visibility("default"))) int SGMLToPressling(const char* document, const char* lgc, const char* mapping,
                                                           const char* output) {
  const std::lock_guard<std::mutex> lock(ConversionLock);
  // Statuses are 32-bit all the way: all bits set comes out as -1.
  return static_cast<int>(sg2prs::RunConversion(document, lgc, mapping, output));
}
