/*
 * Ignores SIGPIPE, so a write to a closed pipe fails with EPIPE.
 */
#include "BrokenPipes.h"

#include <csignal>

namespace vx {

void ReportBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vx
