// Real DTDs from text to events to text: every DTD of the system catalog
// that onsgmls reads without an error goes through dtd2evt and evt2dtd as a
// user runs them, and the DTD written is checked by onsgmls and ospam against
// the original read through the packages' catalogs. Each DTD is a test of its
// own, so that CTest runs them side by side.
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
#include "tests/support/outside_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace roundtrip {
namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;
using testing_support::ScratchDirectory;

bool HaveProgram(const std::string& name) { return RunCommand("command -v " + Quoted(name) + " >/dev/null").Exit == 0; }

// A document's text: installed ones in place (".gz" through gzip), the
// tier's own from its fixtures.
std::string DocumentText(const std::string& document) {
  const std::string path = document.starts_with("/") ? document : std::string(ROUNDTRIP_FIXTURES) + "/" + document;
  if (!path.ends_with(".gz")) return ReadWhole(path);
  return RunCommand("gzip -dc " + Quoted(path) + " 2>/dev/null").Printed;
}

// Where the packages install their example documents.
const std::string kInstalledDocuments = "/usr/share/doc/";

// What dtd2evt says of a DTD with short reference maps, which the event file
// cannot hold: one line, and nothing else is lost.
bool ShortReferenceNotice(const std::string& printed, const std::string& input) {
  return printed.starts_with("dtd2evt: " + input + ": ") &&
         printed.find(" short reference mapping") != std::string::npos &&
         printed.ends_with(" not stored (a binary event file has no record for them)\n") &&
         printed.find('\n') + 1 == printed.size();
}

// The first element type that a written DTD declares by name, "x" when none.
std::string FirstElement(const std::string& written) {
  for (std::size_t at = written.find("<!ELEMENT "); at != std::string::npos; at = written.find("<!ELEMENT ", at + 1)) {
    std::size_t start = at + 10;
    while (start < written.size() && (written[start] == ' ' || written[start] == '(')) ++start;
    std::size_t end = start;
    while (end < written.size() && written[end] != ' ' && written[end] != ')' && written[end] != '\r') ++end;
    if (end > start) return written.substr(start, end - start);
  }
  return "x";
}

// The written DTD with its document type named `name`.
std::string Renamed(const std::string& written, const std::string& name) {
  const std::string open = "<!DOCTYPE ";
  const std::size_t end = written.find(' ', open.size());
  if (!written.starts_with(open) || end == std::string::npos) return written;
  return open + name + written.substr(end);
}

// Whether a document's type declaration names its DTD by a literal: one that
// names nothing needs a DOCTYPE catalog entry, which the entity manager does
// not read.
bool NamesItsDtd(const DoctypeParts& parts, const std::string& text) {
  const std::size_t open = parts.before.size();
  const std::size_t close = text.find_first_of("[>", open);
  const std::string declaration = text.substr(open, close - open);
  return declaration.find('"') != std::string::npos || declaration.find('\'') != std::string::npos;
}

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
  const auto parsed = testing_support::RunOutside({command, {dtd.path, dtd.declaration}, {model}});
  if (parsed.Exit != 0) {
    ADD_FAILURE() << "dtdparse cannot read " << dtd.path << ":\n" << parsed.Printed;
    return documents;
  }
  for (const int seed : dtd.seeds) {
    const std::string document = scratch / ("generated-" + std::to_string(seed) + ".sgm");
    const std::string prolog = "<!DOCTYPE " + dtd.generatedDoctype + " PUBLIC \"" + dtd.publicId + "\">";
    const auto made = testing_support::RunOutside(
        {"python3 " + Quoted(DOCUMENT_GENERATOR) + " " + Quoted(model) + " --doctype " + Quoted(dtd.generatedDoctype) +
             " --keep-tags --prolog " + Quoted(prolog) + " --seed " + std::to_string(seed) + " --validate " +
             Quoted(std::string("onsgmls -s -c ") + kSystemCatalog + " " + dtd.declaration) + " -o " + Quoted(document),
         {model, DOCUMENT_GENERATOR},
         {document}});
    if (made.Exit == 0)
      documents.push_back(document);
    else
      ADD_FAILURE() << "no document for seed " << seed << ":\n" << made.Printed;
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
    if (!std::filesystem::exists(dtd.path)) GTEST_SKIP() << dtd.path << " is not here: install package " << dtd.package;
    if (!dtd.excludedBy.empty()) GTEST_SKIP() << dtd.path << " is left out: " << dtd.excludedBy;
    for (const char* program : {"onsgmls", "ospam"}) {
      if (!HaveProgram(program)) GTEST_SKIP() << program << " is not here: install package opensp";
    }
    // The tier takes the DTDs that onsgmls reads without an error.
    const std::string wrapper = scratch_.Write("original.sgm", DoctypeWrapper(dtd));
    const OpenSpRun run = RunOpenSp("onsgmls -s", kSystemCatalog, dtd.declaration, wrapper, scratch_.Path());
    std::vector<std::string> errors;
    for (const std::string& error : ErrorsBefore(run.messages, wrapper, 1)) {
      // Errors of the wrapper itself: it has no instance, and its name may
      // be no element type.
      if (error.find(":" + wrapper + ":") == std::string::npos) errors.push_back(error);
    }
    if (!errors.empty()) GTEST_SKIP() << "onsgmls finds errors in " << dtd.path << ": " << errors[0];
  }

  // Text to events to text; false (with failures recorded) when either
  // command does not succeed in silence.
  bool WriteBack() {
    const RoundTripDtd& dtd = GetParam();
    wrapper_ = scratch_.Write("wrapper.sgm", DoctypeWrapper(dtd));
    events_ = scratch_ / "dtd.evt";
    const auto parsed = RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(wrapper_) + " " + Quoted(events_));
    EXPECT_EQ(parsed.Exit, 0) << parsed.Printed;
    EXPECT_TRUE(parsed.Printed.empty() || ShortReferenceNotice(parsed.Printed, wrapper_)) << parsed.Printed;
    if (parsed.Exit != 0) return false;
    const std::string written = scratch_ / "written.dtd";
    const auto rewritten = RunCommand(Quoted(EVT2DTD_PATH) + " " + Quoted(events_) + " " + Quoted(written));
    EXPECT_EQ(rewritten.Exit, 0) << rewritten.Printed;
    summary_ = SummarizeEventFile(events_);
    EXPECT_EQ(summary_.error, "");
    // What the writer leaves out by design goes without a word.
    EXPECT_EQ(rewritten.Printed, "");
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
  // before a small instance (or none, named by its first element type, when
  // the tier knows none), has no error in the prolog.
  {
    SCOPED_TRACE("check 1: onsgmls -s on the written DTD");
    const std::string element = FirstElement(written_);
    const std::string dtdText = dtd.instance.empty() ? Renamed(written_, element) : written_;
    // Without a known instance, a start tag stands for one: what onsgmls
    // says of the instance is not looked at.
    const std::string instance = dtd.instance.empty() ? "<" + element + ">\n" : dtd.instance;
    const std::string document = scratch_.Write("check1.sgm", dtdText + WithCrlf(instance));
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

    // The document itself, instance and all, goes through dtd2evt in
    // silence: its instance gives no event and no error.
    if (!NamesItsDtd(*parts, text)) {
      std::printf(
          "%s not read by dtd2evt: its document type names its DTD only through a "
          "DOCTYPE catalog entry\n",
          name.c_str());
      continue;
    }
    const std::string input = name.ends_with(".gz")   ? original
                              : name.starts_with("/") ? name
                                                      : std::string(ROUNDTRIP_FIXTURES) + "/" + name;
    const auto parsed =
        RunCommand(Quoted(DTD2EVT_PATH) + " " + Quoted(input) + " " + Quoted(scratch_ / "document.evt"));
    EXPECT_EQ(parsed.Exit, 0) << parsed.Printed;
    EXPECT_TRUE(parsed.Printed.empty() || ShortReferenceNotice(parsed.Printed, input)) << parsed.Printed;
  }

  // Check 3: the declarations per kind in the event file are those that
  // ospam finds in the original, but for the listed differences.
  {
    SCOPED_TRACE("check 3: declaration counts against ospam -p -p");
    const std::string document = scratch_.Write("check3.sgm", DoctypeWrapper(dtd) + dtd.instance);
    const OpenSpRun run = RunOpenSp("ospam -p -p", kSystemCatalog, dtd.declaration, document, scratch_.Path());
    // Without an instance ospam complains of the missing document, and
    // still prints the prolog.
    if (!dtd.instance.empty()) {
      ASSERT_EQ(run.exit, 0) << run.messages;
    }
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
