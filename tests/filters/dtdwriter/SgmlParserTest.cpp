// A real SGML parser reads the DTD the writer wrote: every golden row that is
// SGML, inside a document type declaration, with an instance that uses them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DeclarationBuilders.h"
#include "GoldenRows.h"
#include "WriterFixture.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace vx::dtd::test {
namespace {

using testing_support::RunCommand;

// The instance uses elements, attributes and entities declared by the SGML golden rows, such as
// the plain and both entities and the gif notation for b's type. It keeps the writer's CRLF line
// ends.
constexpr const char* kInstance =
    "<doc>\r\n"
    "<chapter><title compact=\"yes\">The &plain; title</title>\r\n"
    "<section label=\"one\"><p align=\"right\">Text &both;\r\n"
    "<em class=\"c\"><b type=\"gif\">bold</b>\r\n"
    "<fig note=\"n\"><img src=\"logo\"><cap><b>c</b><br></cap></fig>\r\n"
    "<list><item01><item02><item03><item04>\r\n"
    "<item05><item06><item07><item08></list>\r\n"
    "</em></p></section>\r\n"
    "</chapter>\r\n"
    "</doc>\r\n";

TEST_F(WriterTest, AnSgmlParserAcceptsTheWrittenDtd) {
  // "command -v" exits nonzero when the program is not on the path.
  const auto found = RunCommand("command -v onsgmls");
  if (found.Exit != 0) GTEST_SKIP() << "onsgmls (package opensp) is not installed";

  OwnedString text;
  // The doctype open comes first so that every row lands inside the declaration subset, which the
  // close then ends.
  ASSERT_NE(writer->WriteDoctypeOpen(Text("doc"), &text), 0);
  for (const GoldenRow& row : GoldenRows()) {
    if (!row.sgml) continue;
    ASSERT_NE(row.write(*writer, &text), 0) << row.what;
  }
  ASSERT_NE(writer->WriteDoctypeClose(&text), 0);

  testing_support::ScratchDirectory scratch;
  const std::string file = scratch.Write("written.sgm", Ascii(text) + kInstance);
  // onsgmls -s prints only errors, so empty output and exit 0 mean the DTD and the instance were
  // accepted.
  const auto result = RunCommand("onsgmls -s '" + file + "'");
  EXPECT_EQ(result.Exit, 0);
  EXPECT_EQ(result.Printed, "");
}

}  // namespace
}  // namespace vx::dtd::test
