#include "CommandPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx {
namespace {

// Why `path` cannot be opened for reading; empty when it can. A directory
// opens for reading on Linux and fails only at the first read, so it is
// named before the open is tried. A pipe, a FIFO or a device is not opened
// here: a FIFO's open would wait for its writer, and the close that follows
// would leave that writer without a reader. Its own open in the run says
// what is wrong with it.
std::string ReadProblem(const std::string& path) {
  if (path.empty()) return std::strerror(ENOENT);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) return std::strerror(EISDIR);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return {};
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno != 0 ? errno : EIO);
  std::fclose(file);
  return {};
}

}  // namespace

std::string BesideCommand(const char* relative) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return ((error ? std::filesystem::path(".") : self.parent_path()) / relative).lexically_normal().string();
}

std::string InputProblemReport(const std::string& program, const std::string& input) {
  const std::string problem = ReadProblem(input);
  return problem.empty() ? std::string() : program + ": " + input + ": " + problem + "\n";
}

}  // namespace vx
