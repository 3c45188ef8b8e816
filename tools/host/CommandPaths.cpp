#include "CommandPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx {
namespace {

// A directory opens for reading on Linux and fails only at the first read,
// so it is named before the open is tried.
std::string OpenProblem(const std::string& path, const char* mode) {
  if (path.empty()) return std::strerror(ENOENT);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) return std::strerror(errno != 0 ? errno : EIO);
  std::fclose(file);
  return {};
}

}  // namespace

std::string InputFileProblem(const std::string& path) { return OpenProblem(path, "rb"); }

// Append mode leaves an existing file as it is.
std::string OutputFileProblem(const std::string& path) { return OpenProblem(path, "ab"); }

}  // namespace vx
