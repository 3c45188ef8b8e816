// A real SGML parser reads the DTD the writer wrote: every golden row that is
// SGML, inside a document type declaration, with an instance that uses them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "DeclarationBuilders.h"
#include "GoldenRows.h"
#include "WriterFixture.h"
#include "tests/support/scratch_directory.h"

namespace vx::dtd::test {
namespace {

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

// Exit status and everything printed, or nullopt when the command cannot run.
std::optional<std::pair<int, std::string>> RunCommand(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string printed;
  std::array<char, 512> chunk;
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
    printed.append(chunk.data(), n);
  }
  const int status = ::pclose(pipe);
  if (status == -1 || !WIFEXITED(status)) return std::nullopt;
  return std::make_pair(WEXITSTATUS(status), printed);
}

TEST_F(WriterTest, AnSgmlParserAcceptsTheWrittenDtd) {
  const auto found = RunCommand("command -v onsgmls");
  if (!found || found->first != 0) GTEST_SKIP() << "onsgmls (package opensp) is not installed";

  OwnedString text;
  ASSERT_NE(writer->WriteDoctypeOpen(Text("doc"), &text), 0);
  for (const GoldenRow& row : GoldenRows()) {
    if (!row.sgml) continue;
    ASSERT_NE(row.write(*writer, &text), 0) << row.what;
  }
  ASSERT_NE(writer->WriteDoctypeClose(&text), 0);

  testing_support::ScratchDirectory scratch;
  const std::string file = scratch.Write("written.sgm", Ascii(text) + kInstance);
  const auto result = RunCommand("onsgmls -s '" + file + "'");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->first, 0);
  EXPECT_EQ(result->second, "");
}

}  // namespace
}  // namespace vx::dtd::test
