// The scanner and the grammar together over real text: the ISO 8879 and
// HTML 4 entity sets of the sgml-data package, and a committed fixture DTD
// whose token trace is a golden file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DefaultSyntax.h"
#include "ScanParse.h"
#include "Scanner.h"
#include "TokenTrace.h"
#include "grammar/GrammarActions.h"

namespace vx::sgml {
namespace {

// The file is read in binary, so CR and LF bytes reach FrameAsTextStream unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The package's entity sets, from its file list.
std::vector<std::string> EntitySets() {
  std::vector<std::string> sets;
  // If the package is absent, the listing gives no matching paths, the result is empty, and the
  // test skips.
  FILE* list = popen("dpkg -L sgml-data 2>/dev/null", "r");
  if (!list) return sets;
  char line[4096];
  while (std::fgets(line, sizeof line, list)) {
    std::string path(line);
    // The trailing newline is stripped; a line made only of CR or LF wraps npos + 1 to 0 and
    // becomes empty.
    path.erase(path.find_last_not_of("\r\n") + 1);
    const bool iso = path.find("/sgml-iso-entities-8879.1986/ISO") != std::string::npos && path.ends_with(".ent");
    const bool html = path.find("/sgml/html/entities/HTML") != std::string::npos && path.ends_with(".ent");
    if (iso || html) sets.push_back(path);
  }
  pclose(list);
  // Sorting keeps the order of the per-file traces stable from run to run.
  std::sort(sets.begin(), sets.end());
  return sets;
}

int EntityDeclarationLines(const std::string& bytes) {
  int lines = 0;
  std::istringstream in(bytes);
  // Only lines that begin exactly with <!ENTITY are counted, so the expected count assumes one
  // unindented declaration per line.
  for (std::string line; std::getline(in, line);) lines += line.starts_with("<!ENTITY");
  return lines;
}

using ScanParseText = DefaultScannerTest;

TEST_F(ScanParseText, EntitySetsOfSgmlData) {
  const std::vector<std::string> sets = EntitySets();
  if (sets.empty()) GTEST_SKIP() << "sgml-data is not installed";
  EXPECT_EQ(sets.size(), 22u);
  for (const std::string& path : sets) {
    SCOPED_TRACE(path);
    const std::string bytes = ReadFile(path);
    const ScanParseResult result = ScanParse(scanner_, FrameAsTextStream(bytes));
    EXPECT_EQ(result.verdict, ScanParseResult::kAccepted)
        << "stopped at line " << result.line << ", column " << result.column;
    // Each entity declaration the grammar reduces records one EndEntityDecl action, and these are
    // checked against the line count.
    const int declarations =
        static_cast<int>(std::count(result.actions.begin(), result.actions.end(), action::EndEntityDecl));
    EXPECT_EQ(declarations, EntityDeclarationLines(bytes));
    EXPECT_GT(declarations, 0);
  }
}

TEST_F(ScanParseText, FixtureTraceIsTheGoldenOne) {
  const std::string dir = VX_SGMLPARSER_TEST_DATA;
  const ScanParseResult result = ScanParse(scanner_, FrameAsTextStream(ReadFile(dir + "/fixture.dtd")));
  EXPECT_EQ(result.verdict, ScanParseResult::kAccepted)
      << "stopped at line " << result.line << ", column " << result.column;
  const std::string trace = DrawTrace(result);
  const std::string golden = ReadFile(dir + "/fixture.trace");
  // On a mismatch, this run's trace is written to the working directory so it can be compared or
  // copied over the golden file; the test still goes on.
  if (trace != golden) {
    std::ofstream("fixture.trace", std::ios::binary) << trace;
    ADD_FAILURE() << "the trace differs from " << dir
                  << "/fixture.trace; this run's is fixture.trace in the test's directory";
  }
}

}  // namespace
}  // namespace vx::sgml
