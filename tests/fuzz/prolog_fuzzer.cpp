// Documents through the prolog pass alone, in process: the SGML declaration,
// the document type declaration and its internal subset. Each input gets a
// fresh conversion heap and class table in a ConversionScope; the pass must
// end with a status of the prolog parser, find the instance inside the
// document only when it succeeds, touch no class word but those of the bytes
// 128 to 255 and of the naming characters, and free everything it took.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/driver/session_lifecycle.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/prolog/prolog_pass.h"
#include "converter/prolog/sgml_declaration_tables.h"
#include "tests/converter/conversion_scope.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace sg2prs;

bool MayChange(int byte) {
  return byte >= 128 || kNamingCharacters.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::FuzzFailure;
  static const std::string path = fuzzing::ScratchDirectory() + "/document.sgm";
  fuzzing::WriteScratch("document.sgm", {reinterpret_cast<const char*>(data), size});
  const int descriptors = fuzzing::OpenDescriptors();

  ConversionScope scope;
  scope.MakeHeap();
  const LgcDescriptor& descriptor = scope.MakeLgc();
  ResetControlCharClasses();
  std::uint16_t start[256];
  std::copy(std::begin(descriptor.CharClasses), std::end(descriptor.CharClasses), start);

  const PrologPassReport report = InspectPrologPass(path.c_str());

  const std::size_t left = scope.BlocksBeyondOwn();
  scope.Release();
  if (left != 0) FuzzFailure("the pass left " + std::to_string(left) + " heap block(s)");
  fuzzing::CheckNothingLeft(descriptors, "the prolog pass");

  const std::uint32_t status = report.Status;
  if (status != 0 && status != 1 && status != 2 && status != 4 && status != 6)
    FuzzFailure("the pass ended with status " + std::to_string(status));
  if (status == 0 && (report.PrologEnd == 0 || report.PrologEnd > size))
    FuzzFailure("the instance starts at " + std::to_string(report.PrologEnd) + " of " + std::to_string(size));
  if (status != 0 && report.PrologEnd != 0)
    FuzzFailure("a failed pass left the instance start " + std::to_string(report.PrologEnd));
  for (int byte = 0; byte < 256; ++byte)
    if (!MayChange(byte) && report.Classes[byte] != start[byte])
      FuzzFailure("the class word of byte " + std::to_string(byte) + " changed");
  return 0;
}
