// Prologs of documents and DTDs from Debian packages, read where the packages
// put them. Each known offset is stored with the bytes that follow it, so a
// changed file fails loudly. A test whose package is missing is skipped,
// naming the package, except in CI, where it fails.
#include <vector>

#include "platform/test_hooks.h"
#include "tests/converter/prolog/package_files.h"
#include "tests/converter/prolog/prolog_fixture.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

// Absolute paths where the packages install. Each test names its package in REQUIRE_PACKAGE_FILE,
// so a missing file skips the test, or fails it in CI.
const char* const kManPage = "/usr/share/doc/man-db/examples/manpage.example.sgml";
const char* const kHtmlExample = "/usr/share/doc/sgml-data/examples/html-4.01.html";
const char* const kLinuxdocExample = "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz";
const char* const kDocbookExample = "/usr/share/doc/docbook/examples/docbk45.sgml";
const char* const kStrictDtd = "/usr/share/sgml/html/dtd/4.01/strict.dtd";
const char* const kLinuxdocDtd = "/usr/share/sgml/dtd/linuxdoc.dtd";
const std::string kDocbook41 = "/usr/share/sgml/docbook/dtd/4.1/";

// Linear search that returns the first parameter with exactly this name, or nullptr. The pointer
// points into report.Parameters and is valid only while the report lives.
const PrologPassReport::Parameter* Find(const PrologPassReport& report, const std::string& name) {
  for (const PrologPassReport::Parameter& parameter : report.Parameters)
    if (parameter.Name == name) return &parameter;
  return nullptr;
}

class RealPrologs : public PrologTest {
 protected:
  // The file is read a second time, by ReadWhole, to check that `following` sits at `end`. An
  // edited package file then fails here even if the offset still happens to match.
  void ExpectEnd(const std::string& path, std::uint32_t end, const std::string& following) {
    SCOPED_TRACE(path);
    const PrologPassReport report = InspectPrologPass(path.c_str());
    EXPECT_EQ(report.Status, 0u);
    EXPECT_EQ(report.PrologEnd, end);
    EXPECT_EQ(ReadWhole(path).substr(end, following.size()), following);
  }
};

TEST_F(RealPrologs, DocumentsInPlace) {
  REQUIRE_PACKAGE_FILE(kManPage, "man-db");
  REQUIRE_PACKAGE_FILE(kHtmlExample, "sgml-data");
  REQUIRE_PACKAGE_FILE(kDocbookExample, "docbook");
  REQUIRE_PACKAGE_FILE(kLinuxdocExample, "linuxdoc-tools");
  ExpectEnd(kManPage, 1320, "\n\n<refentry>");
  ExpectEnd(kHtmlExample, 50, "\n<html>");
  ExpectEnd(kDocbookExample, 55, "\n<book>");
  // The gzip example is decompressed and written to a file, because both InspectPrologPass and
  // ExpectEnd's ReadWhole take a path.
  ExpectEnd(Write(Decompressed(kLinuxdocExample), "example.sgml"), 26, "\n\n<!--");
}

TEST_F(RealPrologs, Html401StrictAsTheSubset) {
  REQUIRE_PACKAGE_FILE(kStrictDtd, "sgml-data");
  // The whole strict DTD becomes the internal subset, so a correct pass ends exactly at the
  // closing "]>", which is the document's size.
  const std::string document =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\" [\n" +
      ReadWhole(kStrictDtd) + "\n]>";
  const PrologPassReport report = Pass(document);
  EXPECT_EQ(report.Status, 0u);
  EXPECT_EQ(report.PrologEnd, document.size());
  const auto* reserved = Find(report, "HTML.Reserved");
  ASSERT_NE(reserved, nullptr);
  // HTML.Reserved must hold "IGNORE", which makes the sections it guards ignored.
  EXPECT_EQ(reserved->Text, "IGNORE");
  const auto* emptyReserved = Find(report, "reserved");  // its twin in the ignored section is skipped
  ASSERT_NE(emptyReserved, nullptr);
  // HasText true with empty Text separates an entity defined as an empty literal from one without
  // text, such as the external HTMLlat1 below.
  EXPECT_TRUE(emptyReserved->HasText);
  EXPECT_EQ(emptyReserved->Text, "");
  const auto* latin1 = Find(report, "HTMLlat1");
  ASSERT_NE(latin1, nullptr);
  EXPECT_EQ(latin1->Kind, kExternalEntity);
  EXPECT_FALSE(latin1->HasText);
  const auto* attrs = Find(report, "attrs");
  ASSERT_NE(attrs, nullptr);
  // No '%' may remain in attrs. References inside its value must have been replaced, and "onclick"
  // must be among the replacement text.
  EXPECT_EQ(attrs->Text.find('%'), std::string::npos) << attrs->Text;
  EXPECT_NE(attrs->Text.find("onclick"), std::string::npos) << attrs->Text;
}

TEST_F(RealPrologs, EveryRefusedAllocationOfTheStrictDtd) {
  REQUIRE_PACKAGE_FILE(kStrictDtd, "sgml-data");
  // Unlike the test above, this DOCTYPE carries no system identifier after the public one.
  const std::string path =
      Write("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" [\n" + ReadWhole(kStrictDtd) + "\n]>");
  // Parameters are flattened to "Name=Text" in report order, so a run that succeeds after a
  // refusal must give the same parameters in the same order.
  auto names = [](const PrologPassReport& report) {
    std::vector<std::string> texts;
    for (const auto& parameter : report.Parameters) texts.push_back(parameter.Name + "=" + parameter.Text);
    return texts;
  };
  platform::FailAllocations(0);
  const PrologPassReport clean = InspectPrologPass(path.c_str());
  const std::uint64_t attempts = platform::AttemptsSinceArmed();
  ASSERT_EQ(clean.Status, 0u);
  // The strict DTD needs more than 100 allocations, so the loop covers far more paths than the
  // short documents do.
  ASSERT_GT(attempts, 100u);
  RecordProperty("attempts", static_cast<int>(attempts));
  for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
    SCOPED_TRACE(nth);
    platform::FailAllocations(nth);
    const PrologPassReport report = InspectPrologPass(path.c_str());
    platform::FailAllocations(0);
    if (report.Status == 0) {
      EXPECT_EQ(report.PrologEnd, clean.PrologEnd);
      EXPECT_EQ(names(report), names(clean));
    } else {
      // Refused while the pass was opened (1) or while it read the prolog (2).
      EXPECT_TRUE(report.Status == 2 || report.Status == 1) << report.Status;
      EXPECT_EQ(report.PrologEnd, 0u);
    }
    // This runs after every nth refusal, so any refusal path that leaks a block stops the loop
    // there.
    ASSERT_EQ(ConversionHeap->LiveBlocks(), 0u);
  }
}

TEST_F(RealPrologs, LinuxdocDtdAsTheSubset) {
  REQUIRE_PACKAGE_FILE(kLinuxdocDtd, "linuxdoc-tools");
  const std::string document = "<!doctype linuxdoc system [\n" + ReadWhole(kLinuxdocDtd) + "\n]>";
  const PrologPassReport report = Pass(document);
  EXPECT_EQ(report.Status, 0u);
  EXPECT_EQ(report.PrologEnd, document.size());
  const auto* inline_ = Find(report, "inline");
  ASSERT_NE(inline_, nullptr);
  EXPECT_NE(inline_->Text.find("cparam"), std::string::npos) << inline_->Text;
  EXPECT_NE(inline_->Text.find("ncite"), std::string::npos) << inline_->Text;
}

TEST_F(RealPrologs, Docbook41ModulesJoinedAsTheSubset) {
  REQUIRE_PACKAGE_FILE(kDocbook41 + "docbook.dtd", "docbook");
  std::string subset;
  // The files are joined in this order, with a newline after each. docbook.dtd comes first and the
  // four modules follow it.
  for (const char* file : {"docbook.dtd", "dbnotn.mod", "dbcent.mod", "dbpool.mod", "dbhier.mod"})
    subset += ReadWhole(kDocbook41 + file) + "\n";
  const std::string document = "<!DOCTYPE book [\n" + subset + "]>";
  // The size check ensures the subset is large, and more than 1500 parameters must come out of it.
  EXPECT_GT(document.size(), 250'000u);
  const PrologPassReport report = Pass(document);
  EXPECT_EQ(report.Status, 0u);
  EXPECT_EQ(report.PrologEnd, document.size());
  EXPECT_GT(report.Parameters.size(), 1500u);
}

}  // namespace
}  // namespace sg2prs::testing
