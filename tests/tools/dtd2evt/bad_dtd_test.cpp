// dtd2evt on DTDs that the parser cannot take as they stand: what it prints
// and how it exits for a limit passed, an error it cannot get past, NUL
// bytes, and a flood of messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace std::string_literals;
using testing_support::Quoted;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

// dtd2evt run in `dir` on `name`, which holds `text`.
testing_support::CommandResult RunOn(const ScratchDirectory& dir, const std::string& name, const std::string& text) {
  dir.Write(name, text);
  return RunCommand("cd " + Quoted(dir.Path().string()) + " && " + Quoted(DTD2EVT_PATH) + " " + name + " out.evt");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Dtd2evtBadDtd, MessagesAndExitStatus) {
  std::string laughs = "<!ENTITY % l0 \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    std::string references;
    for (int j = 0; j < 10; ++j) references += "%l" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY % l" + std::to_string(i) + " \"" + references + "\">\n";
  }
  const std::string tooLong =
      "fatal: A literal or other markup is too long: the parser holds 16,380 units of markup text at once, the text of "
      "the entities it refers to included.";
  struct Row {
    const char* name;
    std::string text;
    std::string printed;
    bool output;  // the event file is written (errors that the parse got past)
  };
  const Row rows[] = {
      {"a literal of 16,400 units", "<!ENTITY big \"" + std::string(16400, 'a') + "\">\n",
       "in.dtd:1:16143: " + tooLong + "\n", false},
      {"parameter entities that multiply", laughs, "in.dtd:5:39: " + tooLong + " (in %l3; line 1, column 1281)\n",
       false},
      {"an error the recovery cannot get past", "<!ELEMENT a - - ANY $>\n",
       "in.dtd:1:21: An unrecognized word or character was detected.\n"
       "in.dtd:1:21: fatal: The parser cannot get past the error reported above, and stops here.\n",
       false},
      {"1,000,000 NULs before a declaration", std::string(1000000, '\0') + "<!ELEMENT a - - ANY>\n",
       "in.dtd:1:1: 1000000 non-SGML characters (number 0) were detected and ignored.\n", true},
      {"a NUL inside a name", "<!ELEMENT a\0b - - ANY>\n"s,
       "in.dtd:1:12: A non-SGML character (number 0) was detected and ignored.\n"
       "in.dtd:1:13: Invalid or missing SGML syntax was detected.\n"
       "in.dtd:1:13: fatal: The parser cannot get past the error reported above, and stops here.\n",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDirectory dir;
    const auto run = RunOn(dir, "in.dtd", row.text);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Printed, row.printed);
    EXPECT_EQ(std::filesystem::exists(dir / "out.evt"), row.output);
  }
}

// A message for each of 1,000 references: the first 200 are printed, and
// one line says how many more there were.
TEST(Dtd2evtBadDtd, MessagesPastTwoHundredAreCounted) {
  std::string text = "<!ELEMENT a - - ANY>\n";
  for (int i = 0; i < 1000; ++i) text += "%undeclared;\n";
  ScratchDirectory dir;
  const auto run = RunOn(dir, "many.dtd", text);
  EXPECT_EQ(run.Exit, 1);
  const std::vector<std::string> lines = Lines(run.Printed);
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[0], "many.dtd:2:12: An unrecognized word or character was detected.");
  EXPECT_EQ(lines[199], "many.dtd:201:12: An unrecognized word or character was detected.");
  EXPECT_EQ(lines[200], "dtd2evt: many.dtd: 800 more messages are not printed");
}

}  // namespace
