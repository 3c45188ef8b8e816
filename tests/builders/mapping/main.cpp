// mapbuild: writes a mapping file from a text description, or dumps one.
//   mapbuild build DESCRIPTION OUTPUT   write OUTPUT from the description
//   mapbuild dump FILE                  annotated hex dump of any mapping file
#include <fstream>
#include <iostream>
#include <iterator>

#include "mapping_builder.h"

namespace {

bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Usage() {
  std::cerr << "usage: mapbuild build DESCRIPTION OUTPUT\n"
               "       mapbuild dump FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string input;
  if (!ReadFile(argv[2], input)) {
    std::cerr << "mapbuild: cannot read " << argv[2] << "\n";
    return 1;
  }
  if (command == "dump" && argc == 3) {
    std::cout << mapping_builder::Dump(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    return 0;
  }
  if (command != "build" || argc != 4) return Usage();
  try {
    mapping_builder::BuiltFile built = mapping_builder::Build(std::string_view(input));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(built.Data.data()), static_cast<std::streamsize>(built.Data.size()));
    if (!out.flush()) {
      std::cerr << "mapbuild: cannot write " << argv[3] << "\n";
      return 1;
    }
  } catch (const mapping_builder::DescriptionError& error) {
    std::cerr << "mapbuild: " << argv[2] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
