// The host loop end to end over the environment, the entity manager and the
// two line filters: text lines to a binary event file and back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "FilterHost.h"
#include "tests/support/scratch_directory.h"

namespace vx::test {
namespace {

using testing_support::ReadWhole;

class FilterHostTest : public ::testing::Test {
 protected:
  FilterHostSettings Settings(const char* parser) const {
    FilterHostSettings settings;
    settings.environmentLibrary = VX_ENVIRONMENT_LIBRARY;
    settings.entityManagerLibrary = VX_ENTITY_MANAGER_LIBRARY;
    settings.parserLibrary = parser;
    return settings;
  }

  // Lines to events: text in, binary out, entities through `catalog`.
  FilterHostResult ToEvents(const std::string& input, const std::string& output, const std::string& catalog) const {
    FilterHostSettings settings = Settings(VX_LINES_TO_EVENTS_LIBRARY);
    settings.inputPath = input;
    settings.outputPath = output;
    settings.outputOptions = "-b";
    settings.entityOptions = "-I " + catalog;
    return RunFilterHost(settings);
  }

  FilterHostResult ToLines(const std::string& input, const std::string& output) const {
    FilterHostSettings settings = Settings(VX_EVENTS_TO_LINES_LIBRARY);
    settings.inputPath = input;
    settings.inputOptions = "-b";
    settings.outputPath = output;
    return RunFilterHost(settings);
  }

  testing_support::ScratchDirectory dir_;
};

TEST_F(FilterHostTest, LinesGoToEventsAndBack) {
  const std::string main = dir_.Write("main.txt", "first line\n%-//TEST//ENTITIES Part//EN\nlast line\n");
  dir_.Write("part.txt", "part one\r\npart two");
  const std::string catalog = dir_.Write("test.cat", "PUBLIC \"-//TEST//ENTITIES Part//EN\" part.txt\n");
  const std::string events = dir_ / "main.evt";
  const FilterHostResult there = ToEvents(main, events, catalog);
  EXPECT_TRUE(there.completed);
  EXPECT_TRUE(there.messages.empty()) << there.messages.front().text;
  const std::string stored = ReadWhole(events);
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored.substr(stored.size() - 2), std::string("\x1A\x00", 2));
  EXPECT_EQ(there.codes.front(), EventCode::OpenMainInput);
  EXPECT_EQ(there.codes.back(), EventCode::ParseDone);

  const std::string text = dir_ / "main.out";
  const FilterHostResult back = ToLines(events, text);
  EXPECT_TRUE(back.completed);
  EXPECT_TRUE(back.messages.empty()) << back.messages.front().text;
  EXPECT_EQ(ReadWhole(text), "first line\r\npart one\r\npart two\r\nlast line\r\n");
}

TEST_F(FilterHostTest, ARelativeSystemIdentifierIsFoundBesideItsReader) {
  // Not in the catalog and not in the current directory: found beside the
  // input that asked for it. A catalog entry keyed by the identifier as
  // given still wins.
  const std::string main = dir_.Write("main.txt", "%|part.txt\n%|mapped.txt\n");
  dir_.Write("part.txt", "beside");
  dir_.Write("other.txt", "mapped");
  const std::string catalog = dir_.Write("test.cat", "SYSTEM mapped.txt other.txt\n");
  const std::string events = dir_ / "main.evt";
  const FilterHostResult run = ToEvents(main, events, catalog);
  EXPECT_TRUE(run.completed);
  EXPECT_TRUE(run.failures.empty()) << run.failures.front();
  ToLines(events, dir_ / "main.out");
  EXPECT_EQ(ReadWhole(dir_ / "main.out"), "beside\r\nmapped\r\n");
}

TEST_F(FilterHostTest, AMissingEntityIsReportedAndTheRunCompletes) {
  const std::string main = dir_.Write("main.txt", "before\n%-//TEST//ENTITIES Nowhere//EN\nafter\n");
  std::vector<HostMessage> sunk;
  FilterHostSettings settings = Settings(VX_LINES_TO_EVENTS_LIBRARY);
  settings.inputPath = main;
  settings.outputPath = dir_ / "main.evt";
  settings.outputOptions = "-b";
  settings.sink = [&sunk](const HostMessage& message) { sunk.push_back(message); };
  const FilterHostResult run = RunFilterHost(settings);
  EXPECT_TRUE(run.completed);
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0].code, 0);
  EXPECT_NE(sunk[0].text.find("Nowhere"), std::string::npos);

  const FilterHostResult back = ToLines(dir_ / "main.evt", dir_ / "main.out");
  EXPECT_EQ(ReadWhole(dir_ / "main.out"), "before\r\nafter\r\n");
}

// The first write that fails ends the run, in one report with the output's
// name and the system's reason: a short output fails when the host ends it,
// a long one at the write that finds the device full.
TEST_F(FilterHostTest, TheFirstFailedWriteEndsTheRun) {
  const std::string lines[] = {"a line\n", std::string(100000, 'x') + "\n"};
  for (const std::string& text : lines) {
    SCOPED_TRACE(text.size());
    const std::string main = dir_.Write("main.txt", text);
    const std::string events = dir_ / "main.evt";
    ASSERT_TRUE(ToEvents(main, events, "").completed);
    const FilterHostResult runs[] = {ToEvents(main, "/dev/full", ""), ToLines(events, "/dev/full")};
    for (const FilterHostResult& run : runs) {
      EXPECT_FALSE(run.completed);
      EXPECT_TRUE(run.outputFailed);
      EXPECT_FALSE(run.outputWhole);
      ASSERT_EQ(run.failures.size(), 1u);
      EXPECT_EQ(run.failures[0], "/dev/full: No space left on device");
    }
  }
}

// The sink is given every report; the result holds the first ones and
// counts the rest, so that a flood of them does not fill memory.
TEST_F(FilterHostTest, TheResultHoldsTheFirstReports) {
  std::string lines;
  for (size_t i = 0; i < kKeptMessages + 5; ++i) lines += "%-//TEST//ENTITIES Missing//EN\n";
  const std::string main = dir_.Write("main.txt", lines);
  FilterHostSettings settings = Settings(VX_LINES_TO_EVENTS_LIBRARY);
  settings.inputPath = main;
  settings.outputPath = dir_ / "main.evt";
  settings.outputOptions = "-b";
  size_t seen = 0;
  settings.sink = [&](const HostMessage&) { ++seen; };
  const FilterHostResult run = RunFilterHost(settings);
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(seen, kKeptMessages + 5);
  EXPECT_EQ(run.messages.size(), kKeptMessages);
  EXPECT_EQ(run.messagesNotKept, 5u);
  EXPECT_EQ(run.messages.back().text, "cannot open entity (PUBLIC \"-//TEST//ENTITIES Missing//EN\")");
}

TEST_F(FilterHostTest, AForeignEventFileIsReportedAtTheSink) {
  const std::string corrupt = dir_.Write("corrupt.evt", "not an event file");
  const FilterHostResult run = ToLines(corrupt, dir_ / "out.txt");
  EXPECT_TRUE(run.completed);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].code, EventCode::FatalErrorMessage);
  EXPECT_EQ(run.messages[0].text, "Error - Unknown File Format");
  EXPECT_EQ(ReadWhole(dir_ / "out.txt"), "");
}

TEST_F(FilterHostTest, AMissingMainInputAndAParserThatNeverEnds) {
  FilterHostSettings settings = Settings(VX_EVENTS_TO_LINES_LIBRARY);
  settings.inputPath = dir_ / "absent.evt";
  settings.inputOptions = "-b";
  settings.outputPath = dir_ / "out.txt";
  FilterHostResult run = RunFilterHost(settings);
  EXPECT_TRUE(run.completed);
  ASSERT_EQ(run.failures.size(), 1u);
  EXPECT_EQ(run.failures[0], "cannot open " + (dir_ / "absent.evt"));

  settings.stepLimit = 2;
  run = RunFilterHost(settings);
  EXPECT_FALSE(run.completed);
  EXPECT_EQ(run.codes.size(), 2u);
}

// A run whose main input or output cannot be opened reports that alone and
// writes nothing: the DTD writer asks to close its output even when none
// opened, and that close has nothing to end.
TEST_F(FilterHostTest, AMainStreamThatCannotBeOpenedIsTheOneReport) {
  FilterHostSettings toEvents = Settings(VX_DTD_PARSER_LIBRARY);
  toEvents.inputPath = dir_.Write("e.dtd", "<!ELEMENT e - - EMPTY>\n");
  toEvents.outputPath = dir_ / "e.evt";
  toEvents.outputOptions = "-B";
  ASSERT_TRUE(RunFilterHost(toEvents).outputWhole);
  toEvents.outputPath = dir_ / "again.evt";
  FilterHostSettings toText = Settings(VX_DTD_WRITER_LIBRARY);
  toText.inputPath = dir_ / "e.evt";
  toText.inputOptions = "-B";
  toText.outputPath = dir_ / "e.out";
  const struct {
    const char* Name;
    const FilterHostSettings& Base;
    bool Output;  // the output cannot be opened, else the input
  } rows[] = {
      {"the parser's input", toEvents, false},
      {"the parser's output", toEvents, true},
      {"the writer's input", toText, false},
      {"the writer's output", toText, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    FilterHostSettings settings = row.Base;
    std::string& unopened = row.Output ? settings.outputPath : settings.inputPath;
    unopened = dir_ / (row.Output ? "absent/out" : "absent");
    const FilterHostResult run = RunFilterHost(settings);
    EXPECT_TRUE(run.completed);
    EXPECT_FALSE(run.outputFailed);
    EXPECT_EQ(run.failures, std::vector<std::string>{"cannot open " + unopened});
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "e.out"));
}

}  // namespace
}  // namespace vx::test
