// evt2dtd on binary event files that are cut, flipped or foreign: the
// reader's error reply is printed and the command exits 1; and a seeded run
// of byte flips through the same host loop, in process, always ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "EventScript.h"
#include "FilterHost.h"
#include "FilterLibrary.h"
#include "ScriptEventFile.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_seed.h"

namespace roundtrip {
namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::ScratchDirectory;

// The bytes of a good event file: the writer's small complete DTD.
std::string GoodEventFile(const ScratchDirectory& scratch) {
  std::string error;
  const auto script =
      vx::test::EventScript::Parse(ReadWhole(std::string(VX_DTDWRITER_FIXTURES) + "/small-dtd.events"), &error);
  EXPECT_TRUE(script.has_value()) << error;
  const std::string path = scratch / "good.evt";
  EXPECT_TRUE(script.has_value() && vx::dtd::test::WriteEventFile(script->Events(), path));
  return ReadWhole(path);
}

struct Corruption {
  const char* name;
  std::function<std::string(std::string)> apply;
  const char* message = "Error - Unknown File Format";
};

constexpr const char* kCut = "Error - Unexpected End of File";
constexpr const char* kDataAfterEnd = "Error - Data After End-of-Data Record";

const Corruption kCorruptions[] = {
    // A file cut anywhere ends too early: inside a record, inside a word, or
    // without its stored end of data, the last record's word.
    {"CutInHalf", [](std::string file) { return file.substr(0, file.size() / 2); }, kCut},
    {"CutInsideAWord", [](std::string file) { return file.substr(0, file.size() - 1); }, kCut},
    {"CutAtARecordBoundary", [](std::string file) { return file.substr(0, file.size() - 2); }, kCut},
    {"CutInsideTheFirstRecord", [](std::string file) { return file.substr(0, 3); }, kCut},
    // Nothing may follow the stored end of data.
    {"AnOddByteAfterTheEnd", [](std::string file) { return file + '\0'; }, kDataAfterEnd},
    {"RecordsAfterTheEnd", [](std::string file) { return file + file; }, kDataAfterEnd},
    {"FirstCodeFlipped",
     [](std::string file) {
       file[1] = static_cast<char>(file[1] ^ 0x80);
       return file;
     }},
    {"OnlyItsFirstByte", [](std::string file) { return file.substr(0, 1); }},
    {"Foreign", [](std::string) { return std::string("<!ELEMENT a - - EMPTY>\n"); }},
    {"Empty", [](std::string) { return std::string(); }},
};

// Rows print by name in the test log.
void PrintTo(const Corruption& corruption, std::ostream* out) { *out << corruption.name; }

class CorruptEventFileTest : public testing::TestWithParam<Corruption> {};

// The DTD text of a damaged file is not whole: an earlier file under the
// output's name stays as it was.
TEST_P(CorruptEventFileTest, ReaderErrorPrintedExitOne) {
  ScratchDirectory scratch;
  const std::string good = GoodEventFile(scratch);
  ASSERT_EQ(good.substr(good.size() - 2), std::string("\x1A\0", 2));
  const std::string in = scratch.Write("bad.evt", GetParam().apply(good));
  const std::string out = scratch.Write("out.dtd", "earlier");
  const auto result = testing_support::RunCommand(Quoted(EVT2DTD_PATH) + " " + Quoted(in) + " " + Quoted(out));
  EXPECT_EQ(result.Exit, 1) << result.Printed;
  EXPECT_NE(result.Printed.find("evt2dtd: " + in + ": " + GetParam().message + "\n"), std::string::npos)
      << result.Printed;
  EXPECT_EQ(ReadWhole(out), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Rows, CorruptEventFileTest, testing::ValuesIn(kCorruptions),
                         [](const testing::TestParamInfo<Corruption>& row) { return std::string(row.param.name); });

// Every flipped file, good or not, ends the run with ParseDone.
TEST(CorruptEventFileSeededTest, EveryByteFlipEndsTheRun) {
  ScratchDirectory scratch;
  const std::string good = GoodEventFile(scratch);
  ASSERT_FALSE(good.empty());
  vx::FilterHostSettings settings;
  settings.environmentLibrary = VX_ENVIRONMENT_LIBRARY;
  settings.entityManagerLibrary = VX_ENTITY_MANAGER_LIBRARY;
  settings.parserLibrary = VX_WRITER_LIBRARY;
  settings.inputPath = scratch / "flipped.evt";
  settings.inputOptions = "-B";
  settings.outputPath = scratch / "flipped.dtd";
  // Held loaded for the whole run, so that each run's own loads are cheap.
  const std::string paths[] = {settings.environmentLibrary, settings.entityManagerLibrary, settings.parserLibrary};
  vx::FilterLibrary libraries[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(libraries[i].Open(paths[i])) << libraries[i].Error();
  const testing_support::TestSeed seed(25);
  std::mt19937 random(seed);
  for (int run = 0; run < 2000; ++run) {
    std::string file = good;
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
      file[random() % file.size()] ^= static_cast<char>(1u << (random() % 8));
    scratch.Write("flipped.evt", file);
    const vx::FilterHostResult result = vx::RunFilterHost(settings);
    ASSERT_TRUE(result.loaded);
    ASSERT_TRUE(result.completed) << "run " << run;
  }
}

}  // namespace
}  // namespace roundtrip
