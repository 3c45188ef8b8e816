// lgcdump FILE: prints an LGC file as annotated hex, one field a line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "lgc_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lgcdump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lgcdump: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fputs(lgcbuild::DumpLgc(bytes).c_str(), stdout);
  return 0;
}
