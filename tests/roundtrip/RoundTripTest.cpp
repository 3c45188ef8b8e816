// Real DTDs from text to events to text: each goes through dtd2evt and
// evt2dtd as a user runs them, and the DTD written is checked by onsgmls
// and ospam against the original read through the packages' catalogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DeclarationCounts.h"
#include "DoctypeSplice.h"
#include "ExpectedDifferences.h"
#include "OpenSp.h"
#include "RoundTripDtds.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace roundtrip {
namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

bool HaveProgram(const std::string& name) {
  return RunCommand("command -v " + Quoted(name) + " >/dev/null").Exit == 0;
}

// A document's text: installed ones in place (".gz" through gzip), the
// tier's own from its fixtures.
std::string DocumentText(const std::string& document) {
  const std::string path =
      document.starts_with("/") ? document : std::string(ROUNDTRIP_FIXTURES) + "/" + document;
  if (!path.ends_with(".gz")) return ReadWhole(path);
  return RunCommand("gzip -dc " + Quoted(path) + " 2>/dev/null").Printed;
}

// Where the packages install their example documents.
const std::string kInstalledDocuments = "/usr/share/doc/";

long LineCount(const std::string& text) {
  long lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// The row's seeded documents, made by the test document generator and
// accepted by onsgmls under the original DTD; each that cannot be made is a
// failure, but without dtdparse none is made.
std::vector<std::string> GeneratedDocuments(const RoundTripDtd& dtd, const ScratchDirectory& scratch) {
  std::vector<std::string> documents;
  if (dtd.seeds.empty()) return documents;
  if (!HaveProgram("dtdparse")) {
    std::printf("no generated documents: install package libsgml-dtdparse-perl\n");
    return documents;
  }
  const std::string model = scratch / "dtdparse.xml";
  std::string command = "dtdparse --nounexpanded --noverbose";
  for (const std::string& catalog : dtd.dtdparseCatalogs) command += " --catalog " + Quoted(catalog);
  command += " --declaration " + Quoted(dtd.declaration) + " --output " + Quoted(model) + " " + Quoted(dtd.path);
  const auto parsed = RunCommand(command);
  if (parsed.Exit != 0) {
    ADD_FAILURE() << "dtdparse cannot read " << dtd.path << ":\n" << parsed.Printed;
    return documents;
  }
  for (const int seed : dtd.seeds) {
    const std::string document = scratch / ("generated-" + std::to_string(seed) + ".sgm");
    const std::string prolog =
        "<!DOCTYPE " + dtd.generatedDoctype + " PUBLIC \"" + dtd.publicId + "\">";
    const auto made = RunCommand(
        "python3 " + Quoted(DOCUMENT_GENERATOR) + " " + Quoted(model) + " --doctype " +
        Quoted(dtd.generatedDoctype) + " --keep-tags --prolog " + Quoted(prolog) + " --seed " +
        std::to_string(seed) + " --validate " +
        Quoted(std::string("onsgmls -s -c ") + kSystemCatalog + " " + dtd.declaration) + " -o " +
        Quoted(document));
    if (made.Exit == 0) documents.push_back(document);
    else ADD_FAILURE() << "no document for seed " << seed << ":\n" << made.Printed;
  }
  return documents;
}

// Where two ESIS texts part, with a few lines of each from there.
std::string FirstDifference(const std::string& expected, const std::string& got) {
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  const std::size_t line = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return "ESIS differs at line " + std::to_string(LineCount(expected.substr(0, from)) + 1) +
         "; against the original:\n" + expected.substr(from, 400) + "\nagainst the written DTD:\n" +
         got.substr(from, 400);
}

class RoundTripTest : public testing::TestWithParam<RoundTripDtd> {
 protected:
  void SetUp() override {
    const RoundTripDtd& dtd = GetParam();
    if (!std::filesystem::exists(dtd.path))
      GTEST_SKIP() << dtd.path << " is not here: install package " << dtd.package;
    for (const char* program : {"onsgmls", "ospam"}) {
      if (!HaveProgram(program)) GTEST_SKIP() << program << " is not here: install package opensp";
    }
  }

  // Text to events to text; false (with failures recorded) when either
  // command does not succeed in silence.
  bool WriteBack() {
    const RoundTripDtd& dtd = GetParam();
    wrapper_ = scratch_.Write("wrapper.sgm", DoctypeWrapper(dtd));
    events_ = scratch_ / "dtd.evt";
    const auto parsed = RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(wrapper_) + " " + Quoted(events_));
    EXPECT_EQ(parsed.Exit, 0) << parsed.Printed;
    EXPECT_EQ(parsed.Printed, "");
    if (parsed.Exit != 0) return false;
    const std::string written = scratch_ / "written.dtd";
    const auto rewritten = RunCommand(Quoted(EVT2DTD_PATH) + " " + Quoted(events_) + " " + Quoted(written));
    EXPECT_EQ(rewritten.Exit, 0) << rewritten.Printed;
    summary_ = SummarizeEventFile(events_);
    EXPECT_EQ(summary_.error, "");
    // The writer answers each record it writes nothing for with its error
    // reply, which evt2dtd prints as a warning; there is no other.
    std::string replies;
    for (const long record : summary_.unwrittenRecords)
      replies += "evt2dtd: " + events_ + ": record " + std::to_string(record) +
                 ": warning:  Error - Invalid Structure default\n";
    EXPECT_EQ(rewritten.Printed, replies);
    written_ = ReadWhole(written);
    EXPECT_FALSE(written_.empty());
    return rewritten.Exit == 0 && !written_.empty();
  }

  ScratchDirectory scratch_;
  std::string wrapper_;
  std::string events_;
  std::string written_;
  EventFileSummary summary_;
};

TEST_P(RoundTripTest, WrittenDtdKeepsTheOriginalsMeaning) {
  const RoundTripDtd& dtd = GetParam();
  ASSERT_TRUE(WriteBack());

  // Check 1: the written DTD, behind the original's SGML declaration and
  // before a small instance, has no error in the prolog.
  {
    SCOPED_TRACE("check 1: onsgmls -s on the written DTD");
    const std::string document = scratch_.Write("check1.sgm", written_ + WithCrlf(dtd.instance));
    const OpenSpRun run = RunOpenSp("onsgmls -s", "", dtd.declaration, document, scratch_.Path());
    const auto errors = ErrorsBefore(run.messages, document, LineCount(written_) + 1);
    EXPECT_TRUE(errors.empty()) << run.messages;
  }

  // Check 2: each document gives the same ESIS against the original DTD and
  // against the written one.
  std::vector<std::string> documents = dtd.documents;
  for (const std::string& generated : GeneratedDocuments(dtd, scratch_)) documents.push_back(generated);
  for (const std::string& name : documents) {
    SCOPED_TRACE("check 2: ESIS of " + name);
    if (name.starts_with(kInstalledDocuments) && !std::filesystem::exists(name)) {
      // The package is the folder under /usr/share/doc/.
      const std::string package = name.substr(kInstalledDocuments.size(),
                                              name.find('/', kInstalledDocuments.size()) - kInstalledDocuments.size());
      std::printf("skipped %s: install package %s\n", name.c_str(), package.c_str());
      continue;
    }
    const std::string text = DocumentText(name);
    ASSERT_FALSE(text.empty()) << name << " cannot be read";
    const auto parts = SplitDoctype(text);
    ASSERT_TRUE(parts.has_value()) << name << " has no document type declaration";
    const std::string original = scratch_.Write("original.sgm", text);
    const OpenSpRun expected = RunOpenSp("onsgmls", kSystemCatalog, dtd.declaration, original, scratch_.Path());
    ASSERT_EQ(expected.exit, 0) << "not valid under the original DTD:\n" << expected.messages;
    const std::string rewritten = scratch_.Write("rewritten.sgm", WithWrittenDtd(*parts, written_));
    const OpenSpRun got = RunOpenSp("onsgmls", kSystemCatalog, dtd.declaration, rewritten, scratch_.Path());
    if (const std::string* reason = EsisDifferenceReason(dtd.name, name)) {
      EXPECT_NE(got.output, expected.output) << "listed as differing, but the same: " << *reason;
      continue;
    }
    EXPECT_EQ(got.messages, expected.messages);
    EXPECT_EQ(got.exit, expected.exit);
    EXPECT_TRUE(got.output == expected.output) << FirstDifference(expected.output, got.output);
  }

  // Check 3: the declarations per kind in the event file are those that
  // ospam finds in the original, but for the listed differences.
  {
    SCOPED_TRACE("check 3: declaration counts against ospam -p -p");
    const std::string document = scratch_.Write("check3.sgm", DoctypeWrapper(dtd) + dtd.instance);
    const OpenSpRun run = RunOpenSp("ospam -p -p", kSystemCatalog, dtd.declaration, document, scratch_.Path());
    ASSERT_EQ(run.exit, 0) << run.messages;
    std::string error;
    const DeclarationCounts counted = CountOspamProlog(scratch_.Write("check3.ospam", run.output), &error);
    ASSERT_EQ(error, "");
    const DeclarationCounts reference = WithExpectedDifferences(dtd.name, counted);
    EXPECT_EQ(Describe(summary_.counts), Describe(reference));
  }
}

INSTANTIATE_TEST_SUITE_P(RealDtds, RoundTripTest, testing::ValuesIn(RoundTripDtds()),
                         [](const testing::TestParamInfo<RoundTripDtd>& row) { return row.param.name; });

}  // namespace
}  // namespace roundtrip
