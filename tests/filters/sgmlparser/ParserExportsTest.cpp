// The parser's exports as a host meets them, through the library loaded as
// a host loads it: a closed instance's handle is refused and never given
// again.
#include <gtest/gtest.h>

#include <cstdint>

#include "DefaultSyntax.h"
#include "FilterLibrary.h"
#include "tests/support/instance_handles.h"

namespace vx::sgml {
namespace {

TEST(ParserExportsTest, AClosedInstanceIsRefusedAndItsHandleNeverComesBack) {
  FilterLibrary library;
  ASSERT_TRUE(library.Open(VX_PARSER_LIBRARY)) << library.Error();
  auto* open = library.Symbol<void*(void*)>("vxOpen");
  auto* parse = library.Symbol<std::uint16_t(void*)>("vxParse");
  auto* close = library.Symbol<void(void*)>("vxClose");
  ASSERT_TRUE(open && parse && close) << library.Error();
  testing_support::ExpectClosedInstancesRefused(open, parse, close, DefaultContext());
}

}  // namespace
}  // namespace vx::sgml
