#include "converter/driver/export.h"

#include <mutex>

#include "converter/driver/conversion.h"

namespace {

// A conversion keeps its state in process-wide records (the session, the
// element engine, the output stacks, the table engine), so two at once
// would run over each other's. Calls from other threads wait here for the
// one under way.
std::mutex ConversionLock;

}  // namespace

int SGMLToPressling(const char* document, const char* lgc, const char* mapping, const char* output) {
  const std::lock_guard<std::mutex> lock(ConversionLock);
  // Statuses are 32-bit all the way: all bits set comes out as -1.
  return static_cast<int>(sg2prs::RunConversion(document, lgc, mapping, output));
}
