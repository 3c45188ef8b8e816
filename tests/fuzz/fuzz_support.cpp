/*
 * Gives each target process one scratch directory, made on first use with TMPDIR pointing at its
 * tmp folder and removed when the process exits. WriteScratch records every name it writes;
 * CheckNothingLeft treats those names and the given outputs as expected and fails on anything else
 * in the scratch directory, on anything at all in tmp, and on a rise in the descriptor count.
 * Failures go through FuzzFailure, which writes to a copy of standard error taken at static
 * initialisation and then aborts.
 */
#include "tests/fuzz/fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fuzzing {
namespace {

// A copy of standard error taken before libFuzzer closes it.
const int kReportDescriptor = ::dup(STDERR_FILENO);

struct Scratch {
  std::string root, temporary;
  Scratch() {
    // mkdtemp fills in the Xs in place, so the buffer holds the real name afterwards; without a
    // directory nothing can run, hence abort.
    std::string pattern = (std::filesystem::temp_directory_path() / "sgfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    temporary = root + "/tmp";
    std::filesystem::create_directory(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// A function-local static, so the directory and TMPDIR are only set when a helper first asks for
// them.
Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// The names WriteScratch wrote.
std::set<std::string, std::less<>>& Written() {
  static std::set<std::string, std::less<>> names;
  return names;
}

}  // namespace

const std::string& ScratchDirectory() { return TheScratch().root; }
const std::string& TemporaryDirectory() { return TheScratch().temporary; }

std::string WriteScratch(std::string_view name, std::string_view bytes) {
  Written().emplace(name);
  const std::string path = ScratchDirectory() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) FuzzFailure("cannot write " + path);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzFailure(std::string_view what) {
  std::string line = "fuzz target: ";
  line.append(what).append("\n");
  const int descriptor = kReportDescriptor >= 0 ? kReportDescriptor : STDERR_FILENO;
  // Loops over partial writes and gives up on an error or a zero-byte write.
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t put = ::write(descriptor, rest.data(), rest.size());
    if (put <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  std::abort();
}

// The count includes "." and ".." and the descriptor opendir holds, but these add the same amount
// to every count, so differences still hold.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

void CheckNothingLeft(int before, std::string_view run, std::initializer_list<std::string_view> outputs) {
  for (const auto& entry : std::filesystem::directory_iterator(TemporaryDirectory()))
    FuzzFailure(std::string(run) + " left the temporary file " + entry.path().filename().string());
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory())) {
    const std::string name = entry.path().filename().string();
    if (entry.path() != TemporaryDirectory() && !Written().contains(name) &&
        std::find(outputs.begin(), outputs.end(), name) == outputs.end())
      FuzzFailure(std::string(run) + " left the file " + name);
  }
  // Only an increase fails; fewer open descriptors are accepted.
  if (const int now = OpenDescriptors(); now > before)
    FuzzFailure(std::string(run) + " left " + std::to_string(now - before) + " descriptor(s) open");
}

}  // namespace fuzzing
