#include "StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/file_identity.h"
#include "platform/standard_descriptors.h"

namespace vx {

void PrepareStandardStreams() {
  platform::HoldStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
}

int FinishStandardOutput(const char* program, int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  // A run that failed has said why already; standard output may well be
  // the output whose failure it named.
  if (status != 0 || (flushed && !std::ferror(stdout))) return status;
  // A write that failed before the flush has left the error mark and
  // perhaps no errno of its own.
  std::fprintf(stderr, "%s: standard output: %s\n", program, error != 0 ? std::strerror(error) : "write error");
  return 1;
}

std::string StandardOutputInputReport(const char* program, const std::vector<std::string>& inputs) {
  const platform::FileHandle out = platform::FileHandle::FromDescriptor(1);
  platform::FileIdentity written;
  // Only a regular file keeps what is written to it where a reader finds it.
  if (platform::FileSize(out) < 0 || !platform::IdentifyHandle(out, &written)) return {};
  for (const std::string& input : inputs) {
    platform::FileIdentity identity;
    if (platform::IdentifyFile(input.c_str(), &identity) && identity == written)
      return std::string(program) + ": " + input + ": input file is output file\n";
  }
  return {};
}

}  // namespace vx
