// Marked sections in the instance against onsgmls, under DocBook 4.1 with
// its CALS tables: a table of cases, each compared in its element structure
// and its data; and the DocBook that pod2docbook writes from Perl's Pods,
// whose verbatim blocks are CDATA sections, compared in its element
// structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/reference/content.h"
#include "tests/reference/converter_structure.h"
#include "tests/reference/reference_inputs.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace reference {
namespace {

using testing_support::Quoted;
using testing_support::ReadWhole;
using testing_support::RunCommand;

const ReferenceDtd& DocBook() {
  for (const ReferenceDtd& dtd : ReferenceDtds())
    if (dtd.Name == "docbook41") return dtd;
  std::abort();
}

// The parameter entities that the cases give their keywords through, and a
// general entity with a tag in its text.
constexpr const char* kSubset = R"(
<!ENTITY % draft "INCLUDE">
<!ENTITY % final "IGNORE">
<!ENTITY % verbatim "CDATA">
<!ENTITY % replaced "RCDATA">
<!ENTITY % strongest "TEMP RCDATA -- a comment -- IGNORE CDATA">
<!ENTITY % outer "%draft; %replaced;">
<!ENTITY company "Co<emphasis>x</emphasis>">
)";

std::string Document(const std::string& body) {
  return "<!DOCTYPE article PUBLIC \"" + DocBook().PublicId + "\" [" + kSubset + "]>\n<article><title>T</title>" +
         body + "</article>\n";
}

// A CALS table of one column around `rows`.
std::string Table(const std::string& rows) {
  return "<informaltable><tgroup cols=\"1\"><tbody>" + rows + "</tbody></tgroup></informaltable>";
}

std::string Row(const std::string& entry) { return "<row><entry>" + entry + "</entry></row>"; }

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The two texts, or where they part.
void ExpectSameContent(const std::string& converted, const std::string& expected) {
  if (converted == expected) return;
  const auto parting = std::mismatch(converted.begin(), converted.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(parting.first - converted.begin());
  const std::size_t from = at > 80 ? at - 80 : 0;
  ADD_FAILURE() << "the converter's content parts from onsgmls's at " << at
                << "\n  converter: " << converted.substr(from, 160) << "\n  onsgmls:   " << expected.substr(from, 160);
}

class MarkedSections : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!Installed(DocBook(), missing)) GTEST_SKIP() << "not installed: " << missing;
    ImportedDtd imported = Import(DocBook(), kSubset);
    ASSERT_TRUE(imported.Ok) << imported.Message;
    imported.Description = "models cals\n" + imported.Description;
    lgc_ = WriteLgc(imported, "article", dir_);
    mapping_ = WriteMarksMapping(imported.Description, dir_);
  }

  // How a case's document converts as onsgmls reads it.
  enum Reading {
    kValid,           // onsgmls accepts it; its tables are tables
    kCutOff,          // the document's end cuts a marked section off; no table
    kCutOffInATable,  // the same inside a table, which then converts as content
  };

  // Converts the document of `body` and compares its structure and data
  // with onsgmls's, and its table rows with onsgmls's.
  void Check(const std::string& name, const std::string& body, Reading reading = kValid) {
    SCOPED_TRACE(name);
    const std::string path = dir_.Write("case.sgm", body.find("<!DOCTYPE") == 0 ? body : Document(body));
    const ParsedDocument parsed = ParseWithOnsgmls(path, dir_);
    ASSERT_EQ(parsed.Accepted, reading == kValid) << parsed.Messages;
    const Conversion conversion = ConvertForStructure(path, lgc_, mapping_, dir_);
    EXPECT_EQ(conversion.Status, 0u);
    const std::string expected =
        ContentOfEsis(parsed.Esis, reading == kCutOffInATable ? std::set<std::string>{} : CalsModelElements());
    ExpectSameContent(ContentOfOutput(conversion.Output), expected);
    const int rows = reading == kCutOffInATable ? 0 : Count(parsed.Esis, "\n(ROW\n");
    EXPECT_EQ(Count(conversion.Output, "@Z_TBL_ROW_BEG ="), rows);
    EXPECT_EQ(Count(conversion.Output, "<![") + Count(conversion.Output, "]]>"), 0);
  }

  testing_support::ScratchDirectory dir_;
  std::string lgc_, mapping_;
};

TEST_F(MarkedSections, EachKeywordAndTheirOrder) {
  const std::string content = "<emphasis>b</emphasis> &company; &#60; &#38;#60; ]]";
  for (const char* keywords : {"IGNORE", "CDATA", "RCDATA", "INCLUDE", "TEMP", "", "cdata", "  rcdata\n",
                               "INCLUDE RCDATA", "RCDATA CDATA TEMP", "CDATA IGNORE INCLUDE",
                               "-- a comment -- CDATA -- another --", "TEMP -- x -- -- y -- IGNORE"})
    Check(std::string("<![") + keywords + "[", "<para>a<![" + std::string(keywords) + "[" + content + "]]>c</para>");
}

TEST_F(MarkedSections, KeywordsFromParameterEntities) {
  const std::string content = "<emphasis>b</emphasis> &company; &#60;";
  for (const char* keywords : {"%draft;", "%final;", "%verbatim;", "%replaced;", "%strongest;", "%outer;",
                               " %draft %verbatim; ", "%draft;-- x --%final;", "%replaced; CDATA"})
    Check(keywords, "<para>a<![ " + std::string(keywords) + " [" + content + "]]>c</para>");
}

TEST_F(MarkedSections, NestingAndEnds) {
  // An ignored section counts the sections in it, whatever their keywords.
  Check("nested ignored", "<para>a<![ IGNORE [ <![ INCLUDE [ <emphasis>x</emphasis> ]]> </para><para> ]]>b</para>");
  Check("nested unknown", "<para>a<![ %final; [<![ x [ ]]> <emphasis> <![CDATA[ ]]> ]]>y</para>");
  Check("nested included", "<![ %draft; [<para>a</para><![ TEMP [<para>b</para>]]><para>c</para>]]>");
  // A CDATA section ends at its first "]]>", inside an included one too.
  Check("]]> in CDATA", "<![ INCLUDE [<para><![ CDATA [a]]b]>]]]>c</para>]]>");
  Check("across elements", "<![ %draft; [<para>a]]> b</para><para>c<![ %final; [</para><para>]]>d</para>");
  Check("empty", "<para>a<![ CDATA []]><![ IGNORE []]><![[]]>b</para>");
  Check("verbatim", "<screen><![CDATA[while (<>) {\n  print \"<$_>\";\n}\n]]></screen>");
  Check("in a title", "<sect1><title><![ %verbatim; [<x>]]></title><para>a</para></sect1>");
}

TEST_F(MarkedSections, InATable) {
  Check("entries", Table(Row("<para><![CDATA[<a> &company;]]></para>") + Row("<![ RCDATA [<b> &company;]]>") +
                         "<![ IGNORE [" + Row("z") + "]]>" + "<![ %draft; [" + Row("c") + "]]>"));
  Check("rows ignored", Table(Row("a") + "<![ %final; [" + Row("<![ CDATA [ ]]>") + Row("y") + "]]>" + Row("b")));
  // An included section that the table's start lies in and that ends in
  // it: both passes read the table alike.
  Check("unbalanced", "<![ %draft; [" + Table(Row("a]]>b") + Row("]]")));
  Check("two tables",
        "<![ %draft; [" + Table(Row("a]]>") + Row("b")) + "<para><![CDATA[<x>]]></para>" + Table(Row("c")));
}

TEST_F(MarkedSections, CutOffByTheDocumentsEnd) {
  const std::string start =
      "<!DOCTYPE article PUBLIC \"" + DocBook().PublicId + "\" [" + kSubset + "]>\n<article><title>T</title>";
  Check("CDATA", start + "<para>a<![ CDATA [<b> </para>", kCutOff);
  Check("ignored", start + "<para>a<![ IGNORE [<b> </para>", kCutOff);
  // The table is given up at the end of its measuring pass, and read again
  // as ordinary content, outside the section again.
  Check("in a table", start + Table(Row("a<![CDATA[<b>")), kCutOffInATable);
}

// The input is read in blocks of 64 KiB from the instance's start: each byte
// of the sections in turn is made the last of the first block, and inside a
// table the first and the second byte of each "<![" and "]]>".
TEST_F(MarkedSections, AcrossABlockEdge) {
  constexpr std::size_t kBlock = 65536;
  const std::string sections = "<![ %verbatim; [<x>]]b]]><![IGNORE[<![ ]]>]]><![%draft;[y]]>";
  const std::string head = "<!DOCTYPE article PUBLIC \"" + DocBook().PublicId + "\" [" + kSubset + "]>";
  const std::string before = "\n<article><title>T</title><para>", between = "</para><para>";
  std::vector<std::size_t> inDelimiters;
  for (const char* delimiter : {"<![", "]]>"})
    for (std::size_t at = sections.find(delimiter); at != std::string::npos; at = sections.find(delimiter, at + 3))
      inDelimiters.insert(inDelimiters.end(), {at, at + 1});
  for (const bool inTable : {false, true}) {
    for (std::size_t last = 0; last < sections.size(); ++last) {
      if (inTable && std::find(inDelimiters.begin(), inDelimiters.end(), last) == inDelimiters.end()) continue;
      const std::string open = inTable ? "<informaltable><tgroup cols=\"1\"><tbody><row><entry><para>" : "";
      const std::string close = inTable ? "</para></entry></row></tbody></tgroup></informaltable>" : "";
      const std::size_t used = before.size() + between.size() + open.size() + last + 1;
      std::string padding;
      while (padding.size() + used < kBlock) padding += padding.size() % 64 == 63 ? '\n' : 'p';
      Check("the edge after byte " + std::to_string(last) + (inTable ? " in a table" : ""),
            head + before + padding + between + open + sections + close + "</para></article>\n");
    }
  }
}

// DocBook written by pod2docbook (Debian package libpod-2-docbook-perl) from
// Perl's own Pods, with DocBook 4.1's document type declaration for its XML
// one and ids made of name characters, so that onsgmls can accept it; its
// CDATA sections stand as written. POD_DOCUMENTS sets how many of the Pods
// are taken, spread over them all (0: all).
TEST(MarkedSectionsPods, ConvertWithOnsgmlssStructure) {
  std::string missing;
  if (!Installed(DocBook(), missing)) GTEST_SKIP() << "not installed: " << missing;
  if (RunCommand("command -v pod2docbook").Exit != 0)
    GTEST_SKIP() << "not installed: pod2docbook (package libpod-2-docbook-perl)";
  // Perl's own library, its modules and its architecture's.
  const auto libraries = RunCommand("perl -MConfig -e 'print \"$Config{privlib}\\n$Config{archlib}\"'");
  ASSERT_EQ(libraries.Exit, 0);
  std::vector<std::string> pods;
  std::istringstream lines(libraries.Printed);
  for (std::string library; std::getline(lines, library);) {
    if (!std::filesystem::is_directory(library)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library)) {
      const std::string path = entry.path().string();
      if (entry.is_regular_file() && (entry.path().extension() == ".pm" || entry.path().extension() == ".pod") &&
          ReadWhole(path).find("\n=head1") != std::string::npos)
        pods.push_back(path);
    }
  }
  std::sort(pods.begin(), pods.end());
  const char* wanted = std::getenv("POD_DOCUMENTS");
  const std::size_t count = wanted && *wanted ? std::strtoul(wanted, nullptr, 10) : 40;
  const std::size_t step = count == 0 || count >= pods.size() ? 1 : pods.size() / count;

  const ImportedDtd imported = Import(DocBook());
  ASSERT_TRUE(imported.Ok) << imported.Message;
  testing_support::ScratchDirectory dir;
  const std::string lgc = WriteLgc(imported, "article", dir);
  const std::string mapping = WriteMarksMapping(imported.Description, dir);
  const std::regex doctype(R"(<!DOCTYPE article\s+PUBLIC\s+"[^"]*"\s+"[^"]*"\s*>)");
  const std::regex id(R"re((\b(?:id|linkend)=")([^"]*)")re");
  int made = 0, accepted = 0, withSections = 0, same = 0;
  for (std::size_t index = 0; index < pods.size(); index += step) {
    const std::string raw = dir / "pod.xml";
    if (RunCommand("pod2docbook --doctype=article " + Quoted(pods[index]) + " " + Quoted(raw)).Exit != 0) continue;
    ++made;
    const std::string xml = ReadWhole(raw);
    std::string text =
        std::regex_replace(xml, doctype, Prolog(DocBook(), "article"), std::regex_constants::format_first_only);
    std::string fixed;
    std::sregex_iterator match(text.begin(), text.end(), id), end;
    std::size_t from = 0;
    for (; match != end; ++match) {
      std::string value = (*match)[2];
      for (char& c : value)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '-';
      fixed += text.substr(from, match->position() - from) + (*match)[1].str() + value + "\"";
      from = match->position() + match->length();
    }
    fixed += text.substr(from);
    const std::string document = dir.Write("pod.sgm", fixed);
    const ParsedDocument parsed = ParseWithOnsgmls(document, dir);
    if (!parsed.Accepted) continue;
    ++accepted;
    withSections += fixed.find("<![CDATA[") != std::string::npos;
    const Conversion conversion = ConvertForStructure(document, lgc, mapping, dir);
    EXPECT_EQ(conversion.Status, 0u) << pods[index];
    const Structure expected = StructureOfEsis(parsed.Esis);
    const long difference = FirstDifference(expected, conversion.Elements);
    if (difference < 0)
      ++same;
    else
      ADD_FAILURE() << pods[index] << ": " << DescribeDifference(expected, conversion.Elements, difference);
    EXPECT_EQ(conversion.Output.find("<<![CDATA["), std::string::npos) << pods[index];
  }
  std::printf("pod2docbook: %d documents made, %d accepted by onsgmls (%d with CDATA sections), %d the same\n", made,
              accepted, withSections, same);
  // Most are accepted, and most of those have verbatim blocks.
  EXPECT_GE(accepted * 2, made);
  EXPECT_GE(withSections * 2, accepted);
}

}  // namespace
}  // namespace reference
