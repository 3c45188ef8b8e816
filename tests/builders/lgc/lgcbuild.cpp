// lgcbuild DESCRIPTION OUTPUT: writes the LGC file that a builder description
// stands for. The description's syntax and conventions: README.md beside it.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "lgc_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lgcbuild DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lgcbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    lgcbuild::Build(lgcbuild::ParseDescription(text.str())).WriteFile(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lgcbuild: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
