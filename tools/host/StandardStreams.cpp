#include "StandardStreams.h"

#include <csignal>

#include "platform/standard_descriptors.h"

namespace vx {

void PrepareStandardStreams() {
  platform::HoldStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vx
