// dtd2evt on DTDs with errors: located messages, exit 1, and an end to the
// run whatever the input.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace roundtrip {
namespace {

using testing_support::Quoted;

// A named DTD text that dtd2evt must reject. The name also becomes the suffix of the test's name.
struct MalformedDtd {
  const char* name;
  std::string text;
};

// Nests b inside depth pairs of parentheses: Nested(2) gives "<!ELEMENT a - - ((b))>".
std::string Nested(int depth) {
  return "<!ELEMENT a - - " + std::string(depth, '(') + "b" + std::string(depth, ')') + ">\n";
}

// Each row must make dtd2evt exit 1 with every printed line located. The rows cover markup left
// open at the end of input, an entity that refers to itself, an overlong name, deep nesting and an
// empty file.
const MalformedDtd kMalformedDtds[] = {
    {"UnclosedDeclaration", "<!ELEMENT a - - (#PCDATA)\n<!ELEMENT b - O EMPTY>\n"},
    {"UndeclaredParameterEntity", "<!ELEMENT a - - (%missing;)>\n"},
    {"ModelGroupLeftOpen", "<!ELEMENT a - - (b,c>\n<!ELEMENT b - O EMPTY>\n"},
    {"StrayCloser", "<!ELEMENT a - - (b))>\n"},
    {"MixedConnectors", "<!ELEMENT a - - (b|c,d)>\n"},
    {"MarkedSectionNeverClosed", "<![ INCLUDE [\n<!ELEMENT a - - EMPTY>\n"},
    {"IgnoredSectionAtTheEnd", "<!ELEMENT a - - EMPTY>\n<![ IGNORE [\n"},
    {"LiteralAtTheEnd", "<!ENTITY x \"never closed\n"},
    {"UnclosedComment", "<!-- never closed\n<!ELEMENT a - - EMPTY>\n"},
    {"EntityReferringToItself", "<!ENTITY % a \"%a;\">\n<!ELEMENT b - - EMPTY>\n%a;\n"},
    {"HundredThousandCharacterName", "<!ELEMENT " + std::string(100000, 'n') + " - - EMPTY>\n"},
    {"FourHundredNestedGroups", Nested(400)},
    {"EmptyFile", ""},
};

// Rows print by name in the test log.
void PrintTo(const MalformedDtd& dtd, std::ostream* out) { *out << dtd.name; }

class MalformedDtdTest : public testing::TestWithParam<MalformedDtd> {};

TEST_P(MalformedDtdTest, LocatedMessagesAndExitOne) {
  testing_support::ScratchDirectory scratch;
  const std::string dtd = scratch.Write("bad.dtd", GetParam().text);
  // timeout ends a run that does not end by itself, with status 124.
  const auto result = testing_support::RunCommand("timeout 120 " + Quoted(DTD2EVT_PATH) + " " + Quoted(dtd) + " " +
                                                  Quoted(scratch / "bad.evt"));
  EXPECT_EQ(result.Exit, 1) << result.Printed;
  ASSERT_FALSE(result.Printed.empty());
  // The scratch path is escaped for use in a regex by putting a backslash before each special
  // character, so a path containing "." or "+" matches literally. Each line must then read
  // path:line:column: text.
  const std::regex located(std::regex_replace(dtd, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"(:[0-9]+:[0-9]+: .+)");
  std::istringstream lines(result.Printed);
  for (std::string line; std::getline(lines, line);) {
    // The shown line is cut at 300 characters, since a message may quote the 100000-character
    // name.
    EXPECT_TRUE(std::regex_match(line, located)) << line.substr(0, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedDtdTest, testing::ValuesIn(kMalformedDtds),
                         [](const testing::TestParamInfo<MalformedDtd>& row) { return std::string(row.param.name); });

// Groups nested past what the parser's stack holds are reported as such,
// with the limit; groups nested 40 deep, far past any real DTD, parse.
TEST(DeepNestingTest, TheMessageNamesTheLimitPassed) {
  testing_support::ScratchDirectory scratch;
  // Each call overwrites nested.dtd and appends a declaration of b, the element the nested models
  // name.
  const auto run = [&](const std::string& text) {
    const std::string dtd = scratch.Write("nested.dtd", text + "<!ELEMENT b - - EMPTY>\n");
    return testing_support::RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(dtd) + " " + Quoted(scratch / "n.evt"));
  };
  // Nesting 400 groups deep is far past the limit, so the run must fail with the message below,
  // matched whole, limit included.
  const auto deep = run(Nested(400));
  EXPECT_EQ(deep.Exit, 1);
  EXPECT_NE(deep.Printed.find("fatal: Groups or other markup are nested too deeply: the parser holds 300 states at "
                              "once, which model groups nested about 50 deep fill.\n"),
            std::string::npos)
      << deep.Printed;
  std::string connected;
  // Builds 40 nested sequence groups, each opening with "(b,", so the model reads (b,(b,...b)).
  for (int i = 0; i < 40; ++i) connected += "(b,";
  connected = "<!ELEMENT a - - " + connected + "b" + std::string(40, ')') + ">\n";
  // Both forms, 40 deep, must convert with exit 0, since that is below the depth of about 50 that
  // the message names.
  for (const std::string& text : {Nested(40), connected}) {
    const auto fits = run(text);
    EXPECT_EQ(fits.Exit, 0) << fits.Printed;
  }
}

}  // namespace
}  // namespace roundtrip
