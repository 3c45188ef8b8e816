// Conversions in one process do not see each other: every process-wide
// record starts afresh, and edits of the character classes stay in their run.
#include <algorithm>
#include <iterator>

#include "converter/driver/export.h"
#include "converter/engine/stream_buffer.h"
#include "converter/io/char_classes.h"
#include "tests/converter/driver/driver_stubs.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

// The classes the instance sees: the LGC file's, the control characters
// cleared, 128 to 255 data, and "-" and "." name characters from the prolog
// pass, which found no SGML declaration.
std::vector<std::uint16_t> ExpectedInstanceClasses() {
  std::vector<std::uint16_t> classes(BuiltinCharClasses.begin(), BuiltinCharClasses.end());
  // The LGC file's class entries make '-' and '.' name characters.
  classes['-'] |= 0x1020;
  classes['.'] |= 0x1020;
  for (int byte = 0; byte < 32; ++byte)
    if (byte != 9 && byte != 10 && byte != 12 && byte != 13) classes[byte] = 0;
  for (int byte = 128; byte < 256; ++byte) classes[byte] |= 0x0001;
  classes['-'] |= 0x1020;
  classes['.'] |= 0x1020;
  return classes;
}

TEST_F(DriverTest, GoodFailedGoodGiveTheSameResults) {
  InstallStubs();
  const std::array<std::uint16_t, 256> builtin = BuiltinCharClasses;
  const std::string document = Document("a\x01\tb\xFF"), lgc = LgcFile(), mapping = MappingFile();
  struct Run {
    int Status;
    std::string Output;
    std::vector<std::uint16_t> Classes;
  };
  auto convert = [&](const std::string& lgcPath, const std::string& output) {
    Stubs.ClassesSeenByInstance.clear();
    const int status = SGMLToPressling(document.c_str(), lgcPath.c_str(), mapping.c_str(), output.c_str());
    return Run{status, ReadWhole(output), Stubs.ClassesSeenByInstance};
  };
  const Run first = convert(lgc, dir_ / "a1.txt");
  const Run failed = convert(dir_ / "missing.lgc", dir_ / "b.txt");
  const Run again = convert(lgc, dir_ / "a2.txt");
  EXPECT_EQ(CurrentStreamBuffer(), nullptr);  // each run released its journal

  EXPECT_EQ(first.Status, 0);
  EXPECT_EQ(first.Output, "a\tb<@255>");  // the control byte lost its class
  EXPECT_EQ(failed.Status, 36);
  EXPECT_EQ(again.Status, first.Status);
  EXPECT_EQ(again.Output, first.Output);
  EXPECT_EQ(first.Classes, ExpectedInstanceClasses());
  EXPECT_EQ(again.Classes, ExpectedInstanceClasses());  // the first run's edit is gone
  EXPECT_EQ(BuiltinCharClasses, builtin);
}

}  // namespace
}  // namespace sg2prs::testing
