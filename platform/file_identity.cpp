#include "platform/file_identity.h"

#include <sys/stat.h>

namespace platform {

bool IdentifyFile(const char* path, FileIdentity* identity) {
  struct stat st;
  if (path == nullptr || identity == nullptr || ::stat(path, &st) != 0) return false;
  identity->device = static_cast<uint64_t>(st.st_dev);
  identity->inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

}  // namespace platform
