#include "CommandPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx {
namespace {

// Why `path` cannot be opened in `mode`; empty when it can. A directory
// opens for reading on Linux and fails only at the first read, so it is
// named before the open is tried.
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

std::string BesideCommand(const char* relative) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return ((error ? std::filesystem::path(".") : self.parent_path()) / relative)
      .lexically_normal()
      .string();
}

std::string FileProblemReport(const std::string& program, const std::string& input,
                              const std::string& output) {
  std::string problem = OpenProblem(input, "rb");
  if (!problem.empty()) return program + ": " + input + ": " + problem + "\n";
  // Append mode leaves an existing output as it is.
  problem = OpenProblem(output, "ab");
  if (!problem.empty()) return program + ": " + output + ": " + problem + "\n";
  return {};
}

}  // namespace vx
