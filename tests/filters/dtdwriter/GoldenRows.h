#pragma once
// The golden table of declarations, shared by the text test and the test
// that has a real SGML parser read the text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DtdTextWriter.h"

namespace vx::dtd::test {

using Write = std::function<std::uint16_t(DtdTextWriter&, TextString*)>;

struct GoldenRow {
  const char* what;
  Write write;
  std::string expected;  // CRLF as "\r\n"
  bool sgml;             // part of the DTD the parser test reads
};

std::vector<GoldenRow> GoldenRows();

}  // namespace vx::dtd::test
