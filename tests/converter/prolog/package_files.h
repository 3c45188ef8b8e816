// Files of Debian packages, read where the packages put them and never
// copied into the repository. A test whose package is missing is skipped,
// naming the package, except in CI, where it fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sg2prs::testing {

// The installed file of `package` whose path ends with `suffix` (the first
// that `dpkg -L` lists); "" when the package or the file is missing.
inline std::string PackageFile(const std::string& package, const std::string& suffix) {
  std::string found;
  if (FILE* pipe = ::popen(("dpkg -L '" + package + "' 2>/dev/null").c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string path(line);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      if (found.empty() && path.size() >= suffix.size() &&
          path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          std::filesystem::is_regular_file(path))
        found = path;
    }
    ::pclose(pipe);
  }
  return found;
}

// The bytes of a gzip-compressed file.
inline std::string Decompressed(const std::string& path) {
  std::string text;
  if (FILE* pipe = ::popen(("gzip -dc '" + path + "'").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

}  // namespace sg2prs::testing

// Skips the test when `path` is missing, unless in CI.
#define REQUIRE_PACKAGE_FILE(path, package)                                              \
  do {                                                                                   \
    if (std::string(path).empty() || !std::filesystem::exists(path)) {                   \
      if (std::getenv("CI")) FAIL() << (path) << " is missing: install " << (package);   \
      GTEST_SKIP() << "needs the Debian package " << (package) << " (" << (path) << ")"; \
    }                                                                                    \
  } while (false)
