// A seeded generator over markup fragments: every instance ends with 42 or
// 43, each event's marker lands in the output once and in order, and no byte
// is read more than a bounded number of times.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/converter/instance/instance_fixture.h"
#include "tests/converter/instance/scan_harness.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_instance {
namespace {

const std::vector<std::string> kFragments = {
    "<",
    "</",
    "<!--",
    "--",
    ">",
    "<?",
    "&",
    "&#",
    ";",
    "\"",
    "'",
    "/",
    "=",
    " ",
    "\t",
    "\r",
    "\n",
    "\r\n",
    "p",
    "b",
    "br",
    "ul",
    "li",
    "code",
    "xref",
    "align",
    "center",
    "target",
    "zz",
    "65",
    "233",
    "8217",
    "x41",
    "RE",
    "\xE9",
    "\x85",
    "\x01",
    "&eacute;",
    "&lt;",
    "&tag;",
    "&self;",
    "&bold;",
    "&ext;",
    "<![",
    "]]>",
    "<>",
    "</>",
    "<!>",
    "<p>",
    "</p>",
    "<b>",
    "</b>",
    "<code>",
    std::string(300, 'a'),
    std::string(120, 'n'),
    std::string(200, ' '),
    std::string(2100, 'v'),
};

std::string Generate(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> count(1, 40), pick(0, kFragments.size() - 1);
  std::string document;
  for (std::size_t n = count(random); n-- > 0;) document += kFragments[pick(random)];
  return document;
}

// Each marker after the one before it, and no brace that is not a marker's.
void CheckMarkers(const std::vector<std::string>& log, const std::string& output, const std::string& input) {
  std::size_t at = 0;
  for (const std::string& marker : log) {
    const std::size_t found = output.find(marker, at);
    ASSERT_NE(found, std::string::npos) << marker << " missing; input " << ::testing::PrintToString(input);
    at = found + marker.size();
  }
  ASSERT_EQ(static_cast<std::size_t>(std::count(output.begin(), output.end(), '{')), log.size())
      << "input " << ::testing::PrintToString(input);
}

TEST(InstanceFuzz, SeededFragments) {
  ScanHarness harness(kScannerLgc);
  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  for (int i = 0; i < 100000; ++i) {
    const std::string input = Generate(random);
    const HarnessScan scan = harness.Scan(input, i % 2 == 1);
    ASSERT_TRUE(scan.Result == kEndOfInput || scan.Result == kNestingOverflow)
        << scan.Result << " for " << ::testing::PrintToString(input);
    CheckMarkers(harness.Recorder().Log, scan.Output, input);
    ASSERT_LE(scan.BytesRead, 2100 * (input.size() + scan.BytesPushed) + 4096) << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace sg2prs::testing_instance
