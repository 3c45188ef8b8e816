/*
 * Names the current directory by growing a buffer until getcwd fits, and keeps the screen density
 * in one process-wide value that tests may set.
 */
#include "platform/system_info.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
int pixelsPerInch = 96;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE) return {};
    // ERANGE means the buffer was too short, so its size is doubled and getcwd is retried.
    buffer.resize(buffer.size() * 2);
  }
}

int ScreenPixelsPerInch() { return pixelsPerInch; }

void SetScreenPixelsPerInch(int value) { pixelsPerInch = value; }

}  // namespace platform
