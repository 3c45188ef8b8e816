// The host command over the shipped library, with the stages the library
// has today: what it prints and how it exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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
      {"", kStatus36},
      {dir / "missing.lgc", "Error Loading LGC file: Cannot open LGC file\n\n" + (dir / "missing.lgc") + "\n" + kStatus36},
      {dir.Path().string(), "Error Loading LGC file: Cannot open LGC file\n\n" + dir.Path().string() + "\n" + kStatus36},
      {dir.Write("present.lgc", "no LGC file"),
       "Error Loading LGC file: " + (dir / "present.lgc") + "\n\nis not an LGC file, or may be corrupted\n" +
           kStatus36},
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

TEST(Sg2prs, BadUsageAndMissingLibraryExitWith2) {
  Result result = RunCommand(Quoted(SG2PRS_PATH) + " one two three");
  EXPECT_EQ(result.Exit, 2);
  EXPECT_EQ(result.Printed, "usage: sg2prs DOC LGC MAP OUT\n");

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
