// Real DTDs from the Debian packages, read in place: each goes through
// dtd2evt (the real host loop over the three libraries) into an event file;
// the run must be silent, the file must read back as a stream that holds
// together, and its declarations counted by kind must equal a count over
// what OpenSP's ospam makes of the same DTD. A row whose package is not
// installed is skipped by name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BinaryInputStream.h"
#include "EventCodes.h"
#include "FakeHost.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_seed.h"

namespace vx::sgml {
namespace {

using testing_support::Quoted;
using testing_support::RunCommand;

struct Counts {
  int elements = 0, attlists = 0, general = 0, parameter = 0, defaults = 0, notations = 0, maps = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.elements << " elements, " << c.attlists << " attribute lists, " << c.general << " general, "
             << c.parameter << " parameter, " << c.defaults << " default entities, " << c.notations << " notations, "
             << c.maps << " maps";
}

Counts Count(const std::vector<RecordedEvent>& events) {
  Counts c;
  for (const RecordedEvent& e : events) {
    switch (e.code) {
      case EventCode::ElementDeclStart: ++c.elements; break;
      case EventCode::AttlistDeclStart: ++c.attlists; break;
      case EventCode::GeneralEntityDeclStart: ++c.general; break;
      case EventCode::ParameterEntityDeclStart: ++c.parameter; break;
      case EventCode::DefaultEntityDeclStart: ++c.defaults; break;
      case EventCode::NotationDeclStart: ++c.notations; break;
      case EventCode::ShortrefMapName: ++c.maps; break;
      default: break;
    }
  }
  return c;
}

std::vector<RecordedEvent> ReadBack(const std::string& path, std::string& problem) {
  std::vector<RecordedEvent> events;
  BinaryInputStream stream;
  if (stream.Open(path.c_str()) != 1) {
    problem = "cannot open " + path;
    return events;
  }
  for (;;) {
    EventRecord record{};
    record.Code = EventCode::ReadRecord;
    record.Args[1] = 1;
    if (stream.Read(&record) != 1 || record.Code == EventCode::EndOfData) break;
    if (record.Code == EventCode::FatalErrorMessage) {
      problem = "the event file is not readable";
      break;
    }
    RecordedEvent event;
    DrawEvent(record, &event);
    events.push_back(event);
  }
  return events;
}

// The reference: ospam's prolog of a document type declaration, counted.
Counts Reference(const std::string& wrapper, const std::string& work, std::string& problem) {
  const std::string prolog = work + "/prolog.txt";
  // ospam's own complaints (no element declared for the document type)
  // stay out of the prolog.
  const auto spam = RunCommand("(ospam -p -p " + Quoted(wrapper) + " 2>/dev/null) > " + Quoted(prolog));
  const auto counted = RunCommand("python3 " + Quoted(VX_COUNT_DECLARATIONS) + " " + Quoted(prolog));
  Counts c;
  std::istringstream in(counted.Printed);
  if (counted.Exit != 0 ||
      !(in >> c.elements >> c.attlists >> c.general >> c.parameter >> c.defaults >> c.notations >> c.maps))
    problem = "no reference count: " + spam.Printed + counted.Printed;
  return c;
}

struct Row {
  std::string name;
  std::string dtd;               // read as the main input, or named by the wrapper
  std::string declaration = {};  // for a wrapper row: the SGML declaration put first
  std::string doctype = {};      // for a wrapper row: the public identifier's doctype
};

std::vector<Row> Rows() {
  const std::string html = "/usr/share/sgml/html/dtd/";
  const std::string w3c = "/usr/share/xml/w3c-sgml-lib/schema/dtd/";
  const std::string docbook = "/usr/share/sgml/docbook/dtd/";
  const std::string linuxdoc = "/usr/share/sgml/dtd/";
  std::vector<Row> rows = {
      {"HTML 2.0", html + "html.dtd"},
      {"HTML 2.0 strict", html + "html-s.dtd"},
      {"HTML 3.2", html + "html-3.2.dtd"},
      {"w3c IETF HTML", w3c + "IETF/html.dtd"},
      {"w3c HTML 3.2", w3c + "REC-html32-19970114/HTML32.dtd"},
      {"LinuxDoc", linuxdoc + "linuxdoc.dtd"},
      {"LinuxDoc tr", linuxdoc + "linuxdoctr.dtd"},
  };
  for (const char* version : {"4.0", "4.01"}) {
    for (const char* kind : {"strict", "loose", "frameset"})
      rows.push_back({std::string("HTML ") + version + " " + kind, html + version + "/" + kind + ".dtd"});
  }
  for (const char* kind : {"strict", "loose", "frameset"})
    rows.push_back({std::string("w3c HTML 4.01 ") + kind, w3c + "REC-html401-19991224/" + kind + ".dtd"});
  for (const char* version : {"2.4.1", "3.0", "3.1", "4.0", "4.1", "4.2", "4.3", "4.4", "4.5"})
    rows.push_back({std::string("DocBook ") + version, docbook + version + "/docbook.dtd"});
  const std::string entities = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/";
  if (std::filesystem::is_directory(entities)) {
    for (const auto& entry : std::filesystem::directory_iterator(entities)) {
      if (entry.path().extension() == ".ent")
        rows.push_back({"ISO entities " + entry.path().filename().string(), entry.path().string()});
    }
  }
  rows.push_back({"wrapped HTML 2.0", html + "html.dtd", html + "html-2.decl",
                  "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">"});
  rows.push_back({"wrapped HTML 4.01 Strict", html + "4.01/strict.dtd", html + "4.01/HTML4.decl",
                  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"});
  for (const char* version : {"3.1", "4.1", "4.5"}) {
    rows.push_back({std::string("wrapped DocBook ") + version, docbook + version + "/docbook.dtd",
                    docbook + version + "/docbook.dcl",
                    std::string("<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V") + version + "//EN\">"});
  }
  // LinuxDoc ships no SGML declaration of its own.
  rows.push_back({"wrapped LinuxDoc", linuxdoc + "linuxdoc.dtd", "",
                  "<!DOCTYPE linuxdoc PUBLIC \"-//LinuxDoc//DTD LinuxDoc 96//EN\">"});
  return rows;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RealDtd : public ::testing::TestWithParam<Row> {};

TEST_P(RealDtd, ParsesSilentlyAndMatchesTheReferenceCounts) {
  const Row& row = GetParam();
  if (!std::filesystem::exists(row.dtd) || (!row.declaration.empty() && !std::filesystem::exists(row.declaration)))
    GTEST_SKIP() << "package not installed: " << row.dtd;
  testing_support::ScratchDirectory work;
  // The reference always reads the DTD through a document type
  // declaration; a wrapper row is parsed as that same file.
  const std::string wrapper = work / "wrapper.sgm";
  {
    std::ofstream out(wrapper, std::ios::binary);
    if (!row.doctype.empty()) {
      if (!row.declaration.empty()) out << ReadFile(row.declaration) << "\n";
      out << row.doctype << "\n";
    } else {
      out << "<!DOCTYPE x SYSTEM \"" << row.dtd << "\">\n";
    }
  }
  const std::string input = row.doctype.empty() ? row.dtd : wrapper;
  const std::string events = work / "out.evt";
  const auto run = RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(input) + " " + Quoted(events));
  EXPECT_EQ(run.Exit, 0);

  std::string problem;
  const std::vector<RecordedEvent> read = ReadBack(events, problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(CheckStructure(read), "");
  const Counts ours = Count(read);
  // Silent, but for the one line on the short reference mappings that the
  // event file cannot hold.
  if (ours.maps == 0) {
    EXPECT_EQ(run.Printed, "");
  } else {
    EXPECT_TRUE(run.Printed.starts_with("dtd2evt: " + input + ": ") &&
                run.Printed.ends_with(" not stored (a binary event file has no record for them)\n") &&
                run.Printed.find('\n') + 1 == run.Printed.size())
        << run.Printed;
  }
  const Counts reference = Reference(wrapper, work.Path().string(), problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(ours, reference) << "ours: " << ours << "\nreference: " << reference;
  if (row.name == "DocBook 4.1") {
    EXPECT_EQ(ours.elements, 364);
    EXPECT_EQ(ours.attlists, 364);
  }
  if (row.name == "HTML 4.01 strict") {
    EXPECT_EQ(ours.elements, 55);
    EXPECT_EQ(ours.attlists, 52);
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealDtd, ::testing::ValuesIn(Rows()), [](const ::testing::TestParamInfo<Row>& test) {
  std::string name;
  for (const char c : test.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// Seeded mutations of HTML 4.01 Strict: wherever OpenSP finds an error in
// the mutated DTD, the parser reports one too.
TEST(RealDtdMutations, WhereOnsgmlsFindsADtdErrorSoDoWe) {
  const std::string strict = "/usr/share/sgml/html/dtd/4.01/strict.dtd";
  if (!std::filesystem::exists(strict)) GTEST_SKIP() << "package not installed: " << strict;
  const std::string original = ReadFile(strict);
  const char specials[] = "<>()|,&%;\"'-[]";
  const testing_support::TestSeed seed(4010);
  std::mt19937 random(seed);
  testing_support::ScratchDirectory work;
  const std::string mutant = work / "mutant.dtd";
  const std::string document = work / "doc.sgm";
  {
    std::ofstream out(document, std::ios::binary);
    out << "<!DOCTYPE HTML SYSTEM \"" << mutant << "\">\n"
        << "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>x</BODY></HTML>\n";
  }
  int flagged = 0;
  for (int i = 0; i < 50; ++i) {
    std::string text = original;
    text.insert(random() % text.size(), 1, specials[random() % (sizeof specials - 1)]);
    {
      std::ofstream out(mutant, std::ios::binary);
      out << text;
    }
    const auto reference = RunCommand("onsgmls -s " + Quoted(document));
    const bool dtdError =
        reference.Printed.find(mutant + ":") != std::string::npos && reference.Printed.find(":E:") != std::string::npos;
    if (!dtdError) continue;
    ++flagged;
    const auto run = RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(mutant) + " " + Quoted(work / "mutant.evt"));
    EXPECT_EQ(run.Exit, 1) << "mutation " << i << ": onsgmls says\n" << reference.Printed;
  }
  EXPECT_GT(flagged, 0);
}

// The known difference: qwertz.dtd declares "general" and "math" without
// identifiers, and only ENTITY entries of the linuxdoc catalog name their
// files; the entity manager's catalog skips ENTITY entries, so both stay
// empty and dtd2evt says so. The rest of the DTD still parses.
TEST(RealDtdKnownDifferences, QwertzNamesEntitiesOnlyTheCatalogsEntityEntriesResolve) {
  const std::string qwertz = "/usr/share/sgml/dtd/qwertz.dtd";
  if (!std::filesystem::exists(qwertz)) GTEST_SKIP() << "package not installed: " << qwertz;
  testing_support::ScratchDirectory work;
  const std::string events = work / "out.evt";
  const auto run = RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(qwertz) + " " + Quoted(events));
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Printed,
            "dtd2evt: cannot open entity %general; ()\n"
            "dtd2evt: cannot open entity %math; ()\n"
            "dtd2evt: " +
                qwertz +
                ": 120 short reference mappings are not stored"
                " (a binary event file has no record for them)\n");
  std::string problem;
  const std::vector<RecordedEvent> read = ReadBack(events, problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(CheckStructure(read), "");
  EXPECT_GT(Count(read).elements, 0);
}

}  // namespace
}  // namespace vx::sgml
