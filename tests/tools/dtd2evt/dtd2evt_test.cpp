// dtd2evt from the command line: its exit codes, its messages as
// FILE:LINE:COLUMN, entities it cannot open, and several catalogs at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

std::string Dtd2evt(const std::string& arguments) { return Quoted(DTD2EVT_PATH) + " " + arguments; }

TEST(Dtd2evt, UsageAndExitCodes) {
  EXPECT_EQ(RunCommand(Dtd2evt("-h")).Exit, 0);
  EXPECT_EQ(RunCommand(Dtd2evt("")).Exit, 2);
  EXPECT_EQ(RunCommand(Dtd2evt("one.dtd")).Exit, 2);
  EXPECT_EQ(RunCommand(Dtd2evt("-c")).Exit, 2);
  ScratchDirectory dir;
  const auto missing = RunCommand(Dtd2evt(Quoted(dir / "absent.dtd") + " " + Quoted(dir / "x.evt")));
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_EQ(missing.Printed, "dtd2evt: " + dir / "absent.dtd" + ": No such file or directory\n");
}

// The README's example.
TEST(Dtd2evt, MessagesGiveFileLineAndColumn) {
  ScratchDirectory dir;
  dir.Write("bad.dtd", "<!ELEMENT c - - ANY>\n\n<!ELEMENT d - - (c,e|) >\n");
  const auto run = RunCommand("cd " + Quoted(dir.Path().string()) + " && " + Dtd2evt("bad.dtd bad.evt"));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed,
            "bad.dtd:3:21: Invalid or missing SGML syntax was detected.\n"
            "bad.dtd:3:21: fatal: The parser cannot get past the error reported above, and stops here.\n");
}

TEST(Dtd2evt, AMessageInAnInternalEntityNamesIt) {
  ScratchDirectory dir;
  const std::string dtd = dir.Write("in.dtd", "<!ENTITY % inner \"<!ELEMENT (a|b) - - (a,|) >\">\n%inner;\n");
  const auto run = RunCommand(Dtd2evt(Quoted(dtd) + " " + Quoted(dir / "in.evt")));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed.substr(0, run.Printed.find('\n')),
            dtd + ":2:7: Invalid or missing SGML syntax was detected. (in %inner; line 1, column 24)");
}

TEST(Dtd2evt, EntitiesResolveThroughSeveralCatalogs) {
  ScratchDirectory dir;
  dir.Write("a.ent", "<!ELEMENT a - - ANY>\n");
  dir.Write("b.ent", "<!ELEMENT b - - ANY>\n");
  const std::string first = dir.Write("first.cat", "PUBLIC \"-//T//A//EN\" a.ent\n");
  const std::string second = dir.Write("second.cat", "PUBLIC \"-//T//B//EN\" b.ent\n");
  const std::string dtd =
      dir.Write("main.dtd",
                "<!ENTITY % a PUBLIC \"-//T//A//EN\">\n%a;\n<!ENTITY % b PUBLIC \"-//T//B//EN\">\n%b;\n"
                "<!ENTITY % c PUBLIC \"-//T//C//EN\" \"nowhere.ent\">\n%c;\n");
  const auto run = RunCommand(
      Dtd2evt("-c " + Quoted(first) + " -c " + Quoted(second) + " " + Quoted(dtd) + " " + Quoted(dir / "out.evt")));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed, "dtd2evt: cannot open entity %c; (PUBLIC \"-//T//C//EN\" SYSTEM \"nowhere.ent\")\n");
  EXPECT_GT(std::filesystem::file_size(dir / "out.evt"), 0u);
}

// A relative system identifier is found beside the file that names it, for
// an entity declared after another one was read too.
TEST(Dtd2evt, RelativeSystemIdentifiersAreFoundBesideTheDtd) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.Path() / "dtd");
  dir.Write("dtd/a.ent", "<!ELEMENT a - - EMPTY>\n");
  dir.Write("dtd/b.ent", "<!ELEMENT b - - EMPTY>\n");
  const std::string dtd =
      dir.Write("dtd/main.dtd", "<!ENTITY % a SYSTEM \"a.ent\">%a;\n<!ENTITY % b SYSTEM \"b.ent\">%b;\n");
  const auto run =
      RunCommand("cd " + Quoted(dir.Path().string()) + " && " + Dtd2evt("-c /dev/null dtd/main.dtd out.evt"));
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Printed, "");
}

TEST(Dtd2evt, HtmlStrictIsSilent) {
  const std::string strict = "/usr/share/sgml/html/dtd/4.01/strict.dtd";
  if (!std::filesystem::exists(strict)) GTEST_SKIP() << "package not installed: " << strict;
  ScratchDirectory dir;
  const auto run = RunCommand(Dtd2evt(Quoted(strict) + " " + Quoted(dir / "strict.evt")));
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Printed, "");
}

// The event files of real DTDs, byte for byte, by their SHA-256 digests on
// record: a change to the parser, the entity manager's streams or the host
// loop that keeps every event keeps these. A change meant to alter the
// events records new digests.
TEST(Dtd2evt, RealDtdsGiveTheEventFilesOnRecord) {
  struct Recorded {
    const char* dtd;  // the DTD, or the document type declaration's
    bool wrapped;     // read through a document type declaration
    const char* digest;
  };
  const Recorded recorded[] = {
      {"/usr/share/sgml/docbook/dtd/4.1/docbook.dtd", true,
       "075cb1585b9c4d678704fdfd91149e4e1449315aa0caa7eb2462f16f9542a488"},
      {"/usr/share/sgml/html/dtd/4.01/loose.dtd", false,
       "31d5c9acbef9d4adb0763c7790b9c104e311bd1cf8d33dec790aeb790ff3f71f"},
      {"/usr/share/sgml/html/dtd/4.01/strict.dtd", false,
       "2ca0c9b8b5b7e7eba683bf154a9898d9969f5af4fb2776d3d22a3e0079feb094"},
      {"/usr/share/sgml/html/dtd/4.01/frameset.dtd", false,
       "4346d323e58f30b15bd229f90c154c11b26e6aaa0756b8c11c04dc68278a1266"},
  };
  ScratchDirectory dir;
  for (const Recorded& r : recorded) {
    if (!std::filesystem::exists(r.dtd)) GTEST_SKIP() << "package not installed: " << r.dtd;
    std::string input = r.dtd;
    if (r.wrapped) {
      input = dir.Write("wrapper.sgm", std::string("<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" \"") +
                                           r.dtd + "\" []>\n");
    }
    const std::string evt = dir / "out.evt";
    const auto run = RunCommand(Dtd2evt(Quoted(input) + " " + Quoted(evt)));
    EXPECT_EQ(run.Exit, 0) << r.dtd << ": " << run.Printed;
    const auto digest = RunCommand("sha256sum < " + Quoted(evt));
    EXPECT_EQ(digest.Printed.substr(0, 64), r.digest) << r.dtd;
  }
}

// Entity text read from memory that opens an external entity, in the middle
// of a main file longer than the parser's input buffer: the main file's
// unread text must survive the external entity's reads whole.
TEST(Dtd2evt, AnExternalEntityOpenedFromEntityTextGivesTheEventsOnRecord) {
  ScratchDirectory dir;
  std::string main =
      "<!ENTITY % ext SYSTEM \"ext.ent\">\n"
      "<!ENTITY % wrap \"<!ELEMENT w - - ANY> %ext; <!ELEMENT w2 - - ANY>\">\n"
      "<!ENTITY % inner \"(#PCDATA|w)*\">\n"
      "%wrap;\n";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    main += "<!ELEMENT m" + n + " - - %inner; -- the " + n + "th element of the main file -->\n";
  }
  std::string ext = "<!ELEMENT x - - (#PCDATA)>\n";
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    ext += "<!ELEMENT e" + n + " - O %inner; -- the " + n + "th element of the external entity -->\n";
  }
  dir.Write("main.dtd", main);
  dir.Write("ext.ent", ext);
  const auto run = RunCommand("cd " + Quoted(dir.Path().string()) + " && " + Dtd2evt("main.dtd out.evt"));
  EXPECT_EQ(run.Exit, 0) << run.Printed;
  const auto digest = RunCommand("sha256sum < " + Quoted(dir / "out.evt"));
  EXPECT_EQ(digest.Printed.substr(0, 64), "d1b9b1e29cdf57bca8149c845b831715a12bd7e5428f7a91f2cb39fb9c87aa39");
}

// A DTD many times longer than the parser's buffers, read through a
// parameter entity whose text refers to the external entity that holds it:
// the run ends well, and its records are those of the DTD read directly.
TEST(Dtd2evt, ALongDtdReadThroughEntitiesGivesTheRecordsOfTheDtdReadDirectly) {
  ScratchDirectory dir;
  std::string body;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    body += "<!ELEMENT e" + n + " - O (a|b|c)* -- the " + n + "th element of the external entity -->\n";
  }
  dir.Write("body.ent", body);
  dir.Write("direct.dtd", body);
  dir.Write("through.dtd", "<!ENTITY % ext SYSTEM \"body.ent\">\n<!ENTITY % ref \"&#37;ext;\">\n%ref;\n");
  const std::string in = "cd " + Quoted(dir.Path().string()) + " && ";
  const auto direct = RunCommand(in + Dtd2evt("direct.dtd direct.evt"));
  ASSERT_EQ(direct.Exit, 0) << direct.Printed;
  const auto through = RunCommand(in + Dtd2evt("through.dtd through.evt"));
  EXPECT_EQ(through.Exit, 0);
  EXPECT_EQ(through.Printed, "");
  // All of the direct file but its end-of-data record lies inside the other.
  const std::string records = ReadWhole(dir / "direct.evt");
  ASSERT_GT(records.size(), 2u);
  EXPECT_NE(ReadWhole(dir / "through.evt").find(records.substr(0, records.size() - 2)), std::string::npos);
}

}  // namespace
