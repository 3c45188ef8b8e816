// The host command over the shipped library, with the stages the library
// has today: what it prints and how it exits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lgc_builder.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::Quoted;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;
using Result = testing_support::CommandResult;

Result Convert(const std::string& document, const std::string& lgc, const std::string& mapping,
               const std::string& output, const std::string& program = SG2PRS_PATH) {
  return RunCommand(Quoted(program) + " " + Quoted(document) + " " + Quoted(lgc) + " " + Quoted(mapping) + " " +
                    Quoted(output));
}

const std::string kStatus36 = "status 36: LGC or mapping file not loaded, or no document instance\n";

TEST(Sg2prs, RefusalsOfTheLgcFile) {
  ScratchDirectory dir;
  const std::string document = dir.Write("doc.sgm", "<doc>text</doc>");
  const std::string mapping = dir.Write("rules.map", "");
  const std::string output = dir / "out.txt";
  const struct {
    std::string Lgc;
    std::string Printed;
  } rows[] = {
      {"", "Error Loading LGC file: Cannot open LGC file\n\n\n" + kStatus36},
      {dir / "missing.lgc",
       "Error Loading LGC file: Cannot open LGC file\n\n" + (dir / "missing.lgc") + "\n" + kStatus36},
      {dir.Path().string(),
       "Error Loading LGC file: Cannot open LGC file\n\n" + dir.Path().string() + "\n" + kStatus36},
      {dir.Write("present.lgc", "no LGC file"), "Error Loading LGC file: " + (dir / "present.lgc") +
                                                    "\n\nis not an LGC file, or may be corrupted\n" + kStatus36},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Lgc);
    const Result result = Convert(document, row.Lgc, mapping, output);
    EXPECT_EQ(result.Exit, 1);
    EXPECT_EQ(result.Printed, row.Printed);
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

// A loadable LGC file gets the conversion past the session: it stops at the
// missing mapping file, which is named.
TEST(Sg2prs, LoadableLgcFileOpensTheSession) {
  ScratchDirectory dir;
  const std::string document = dir.Write("doc.sgm", "<doc>text</doc>");
  const std::string lgc = dir / "dtd.lgc";
  lgcbuild::Build(lgcbuild::ParseDescription("element doc - O (#PCDATA)\n")).WriteFile(lgc);
  const Result result = Convert(document, lgc, dir / "missing.map", dir / "out.txt");
  EXPECT_EQ(result.Exit, 1);
  EXPECT_EQ(result.Printed, "Error Loading Mapping File: Cannot open mapping file " + (dir / "missing.map") +
                                "\n\nFile not found\n" + kStatus36);
}

// The bundled sample through the shipped library gives its checked-in text.
TEST(Sg2prs, TheSampleConvertsToItsExpectedText) {
  ScratchDirectory dir;
  const std::string samples = SAMPLES_DIR;
  const std::string output = dir / "memo.txt";
  const Result result = Convert(samples + "/memo.sgm", samples + "/memo.lgc", samples + "/memo.map", output);
  EXPECT_EQ(result.Exit, 0);
  EXPECT_EQ(result.Printed, "status 0: converted\n");
  EXPECT_EQ(testing_support::ReadWhole(output), testing_support::ReadWhole(samples + "/memo.expected"));
}

// Compiled DTDs that a changed byte makes hostile. Each run ends with a status
// (the watchdog only catches a run that would not end): the token ids that
// name no element are refused at load, and what loads converts to its end.
TEST(Sg2prs, HostileLgcFilesEndWithAStatus) {
  ScratchDirectory dir;
  const std::string samples = SAMPLES_DIR;
  const std::string memo = testing_support::ReadWhole(samples + "/memo.desc");
  const std::string groups =
      "element doc - - (p+) +(x) -(y)\nelement p - O (#PCDATA|x|y)*\n"
      "element x - O (#PCDATA)\nelement y - O (#PCDATA)\n";
  const std::string groupsDocument = dir.Write("groups.sgm", "<doc><p>a<x>b</x><y>c</y><p>d</doc>");
  const std::string mapping = samples + "/memo.map";
  struct Row {
    std::string Name;
    bool Memo;  // else the groups description
    std::function<void(lgcbuild::LgcImage&)> Patch;
    bool Refused;
  };
  std::vector<Row> rows;
  // Token 0 names the document element; token 3 the first element of head.
  for (const std::uint16_t token : std::initializer_list<std::uint16_t>{0, 3})
    for (const int high : {0x80, 0xC0, 0xC1, 0xFF})
      rows.push_back(
          {"token " + std::to_string(token) + " high byte " + std::to_string(high), true,
           [=](lgcbuild::LgcImage& i) { i.PutU8(i.layout.Token(token) + 2, static_cast<std::uint8_t>(high)); }, true});
  rows.push_back(
      {"a token naming #ANY", true, [](lgcbuild::LgcImage& i) { i.PutU16(i.layout.Token(1) + 1, 1); }, true});
  // The document level as a repeated token of the document element's model,
  // the document level's own model a repeated sequence: the engine went
  // round for ever on the first tag before its rounds were bounded.
  rows.push_back({"the document level repeated inside the document element", true,
                  [](lgcbuild::LgcImage& i) {
                    i.PutU16(i.layout.ElementRecord(0) + 2, 0x8023);
                    i.PutU8(i.layout.Token(2), 0x02);
                    i.PutU16(i.layout.Token(2) + 1, 0);
                  },
                  false});
  // The document level and the pseudo elements load: the first ends with 43.
  for (const std::uint16_t id : std::initializer_list<std::uint16_t>{0, 32764, 32765, 32766, 32767})
    rows.push_back({"a token naming " + std::to_string(id), true,
                    [=](lgcbuild::LgcImage& i) { i.PutU16(i.layout.Token(1) + 1, id); }, false});
  for (const std::uint16_t id : std::initializer_list<std::uint16_t>{0, 1}) {
    rows.push_back({"an inclusion of " + std::to_string(id), false,
                    [=](lgcbuild::LgcImage& i) { i.PutU16(i.layout.sections[5].body, id); }, false});
    rows.push_back({"an exclusion of " + std::to_string(id), false,
                    [=](lgcbuild::LgcImage& i) { i.PutU16(i.layout.sections[6].body, id); }, false});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    lgcbuild::LgcImage image = lgcbuild::Build(lgcbuild::ParseDescription(row.Memo ? memo : groups));
    row.Patch(image);
    const std::string lgc = dir / "hostile.lgc";
    image.WriteFile(lgc);
    const Result result = RunCommand("timeout -k 5 120 " + Quoted(SG2PRS_PATH) + " " +
                                     Quoted(row.Memo ? samples + "/memo.sgm" : groupsDocument) + " " + Quoted(lgc) +
                                     " " + Quoted(mapping) + " " + Quoted(dir / "out.txt"));
    ASSERT_TRUE(result.Exit == 0 || result.Exit == 1) << result.Exit << ": " << result.Printed;
    if (row.Refused)
      EXPECT_EQ(result.Printed,
                "Error Loading LGC file: " + lgc + "\n\nis not an LGC file, or may be corrupted\n" + kStatus36);
    else
      EXPECT_EQ(result.Printed.rfind("status ", 0), 0u) << result.Printed;
  }
}

TEST(Sg2prs, BadUsageAndMissingLibraryExitWith2) {
  Result result = RunCommand(Quoted(SG2PRS_PATH) + " one two three");
  EXPECT_EQ(result.Exit, 2);
  EXPECT_EQ(result.Printed, "usage: sg2prs [-h] [--] DOC LGC MAP OUT\n");

  // A copy of the command with no library beside it.
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.Path() / "bin");
  const std::string copy = dir / "bin/sg2prs";
  std::filesystem::copy_file(SG2PRS_PATH, copy);
  result = Convert("doc", "lgc", "map", "out", copy);
  EXPECT_EQ(result.Exit, 2);
  EXPECT_NE(result.Printed.find("sg2prs: "), std::string::npos);
  EXPECT_NE(result.Printed.find("libsg2prs7.so"), std::string::npos);
}

}  // namespace
