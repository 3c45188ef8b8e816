#include "StreamTestSupport.h"

#include <filesystem>
#include <fstream>

namespace vx::test {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string bytes = testing_support::ReadWhole(path);
  return {bytes.begin(), bytes.end()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Removed first: truncating a file just written makes some file systems
  // write it out at once, which slows a test of thousands of files to seconds.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

EventRecord MakeRecord(uint16_t code, std::initializer_list<uintptr_t> args) {
  EventRecord record{};
  record.Code = code;
  record.ArgCount = static_cast<uint16_t>(args.size());
  size_t i = 0;
  for (uintptr_t arg : args) record.Args[i++] = arg;
  return record;
}

}  // namespace vx::test
