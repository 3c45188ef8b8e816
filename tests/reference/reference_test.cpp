// The converter's element structure against onsgmls's, over real DTDs and
// real and generated documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/reference/converter_structure.h"
#include "tests/reference/expected_differences.h"
#include "tests/reference/reference_inputs.h"
#include "tests/support/scratch_directory.h"

namespace reference {
namespace {

// Real documents from the documentation of Debian packages (and two of our
// own), each with the package that holds it.
struct RealDocument {
  Document Text;
  std::string Package;
};

const std::map<std::string, std::vector<RealDocument>>& RealDocuments() {
  const std::string mime = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.html/";
  static const std::map<std::string, std::vector<RealDocument>> documents = {
      {"html401_strict",
       {{{"/usr/share/doc/sgml-data/examples/html-4.01.html", "HTML"}, "sgml-data"},
        {{"/usr/share/doc/fontconfig/fontconfig-user.html", "HTML"}, "fontconfig"}}},
      {"html401_loose",
       {{{"/usr/share/doc/sgml-data/examples/html-4.01-transitional.html", "HTML"}, "sgml-data"},
        {{mime + "index.html", "HTML"}, "shared-mime-info"},
        {{mime + "x34.html", "HTML"}, "shared-mime-info"},
        {{mime + "x497.html", "HTML"}, "shared-mime-info"},
        {{mime + "b518.html", "HTML"}, "shared-mime-info"},
        {{"/usr/share/doc/bc/bc.html", "HTML"}, "bc"},
        {{"/usr/share/doc/time/time.html", "HTML"}, "time"}}},
      {"docbook41",
       {{{"/usr/share/doc/man-db/examples/manpage.example.sgml", "refentry"}, "man-db"},
        {{REFERENCE_SOURCE_DIR "/documents/docbook-article.sgm", "article"}, ""},
        {{REFERENCE_SOURCE_DIR "/documents/docbook-exclusion.sgm", "article"}, ""}}},
  };
  return documents;
}

// The errors of a real document after which onsgmls and the converter go on
// alike, so that its structure is still compared: attribute errors, which
// leave the element structure as it is, and an end tag of an element that
// is not open, which both ignore.
bool OnlyToleratedErrors(const std::string& messages) {
  static const std::regex tolerated(
      R"(:E: (character .* is not allowed in the value of attribute .*|there is no attribute .*|)"
      R"(end tag for element .* which is not open)$)");
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);)
    if (line.find(":E:") != std::string::npos && !std::regex_search(line, tolerated)) return false;
  return true;
}

// The outcomes that the covering documents must show, for the places where
// omitted tags are inferred around groups that can match nothing: tables
// with and without each part, and the endings of index, setindex and
// glossary. "A | B" is shown when either is.
const std::map<std::string, std::vector<std::string>>& MustShow() {
  static const std::vector<std::string> table = {
      "TABLE CAPTION? absent", "TABLE CAPTION? present",  "TABLE COL* absent | TABLE COLGROUP* absent",
      "TABLE COL* present",    "TABLE COLGROUP* present", "TABLE THEAD? absent",
      "TABLE THEAD? present",  "TABLE TFOOT? absent",     "TABLE TFOOT? present",
      "TBODY start given",     "TBODY start omitted",     "TBODY end given",
      "TBODY end omitted",     "COLGROUP end omitted",    "THEAD end omitted",
  };
  static const std::map<std::string, std::vector<std::string>> shapes = {
      {"html401_strict", table},
      {"html401_loose", table},
      {"docbook41",
       {
           "INDEX INDEXDIV* absent | INDEX INDEXENTRY* absent",
           "INDEX INDEXDIV* present",
           "INDEX INDEXENTRY* present",
           "INDEX end omitted",
           "INDEX end given",
           "SETINDEX INDEXDIV* absent | SETINDEX INDEXENTRY* absent",
           "SETINDEX INDEXDIV* present | SETINDEX INDEXENTRY* present",
           "SETINDEX end omitted",
           "GLOSSARY GLOSSDIV+ | GLOSSARY GLOSSENTRY+",
           "GLOSSARY BIBLIOGRAPHY? absent",
           "GLOSSARY BIBLIOGRAPHY? present",
           "GLOSSARY end omitted",
           "GLOSSDIV end omitted",
       }},
  };
  return shapes;
}

class ReferenceTier : public ::testing::TestWithParam<ReferenceDtd> {
 protected:
  void SetUp() override {
    std::string missing;
    if (!Installed(GetParam(), missing)) GTEST_SKIP() << "not installed: " << missing;
    imported_ = Import(GetParam());
    ASSERT_TRUE(imported_.Ok) << imported_.Message;
  }

  // Parses and converts one document and compares the two structures.
  // Returns false when onsgmls rejects the document (with `tolerant`, when
  // it reports errors other than OnlyToleratedErrors's).
  bool Compare(const std::string& document, const std::string& element, bool tolerant = false) {
    const ParsedDocument parsed = ParseWithOnsgmls(document, dir_);
    if (!parsed.Accepted && !(tolerant && OnlyToleratedErrors(parsed.Messages))) return false;
    const std::string subset = InternalSubset(testing_support::ReadWhole(document));
    std::string lgc, mapping;
    if (subset.empty()) {
      // The DTD's own files, made once for each document element.
      std::string& made = lgcs_[element];
      if (made.empty()) made = WriteLgc(imported_, element, made_);
      if (mapping_.empty()) mapping_ = WriteMarksMapping(imported_.Description, made_);
      lgc = made;
      mapping = mapping_;
    } else {
      const ImportedDtd imported = Import(GetParam(), subset);
      EXPECT_TRUE(imported.Ok) << imported.Message;
      if (!imported.Ok) return true;
      lgc = WriteLgc(imported, element, dir_);
      mapping = WriteMarksMapping(imported.Description, dir_);
    }
    const Conversion conversion = ConvertForStructure(document, lgc, mapping, dir_);
    EXPECT_EQ(conversion.Status, 0u) << document;
    const Structure expected = StructureOfEsis(parsed.Esis);
    EXPECT_FALSE(expected.empty()) << document;
    const long index = FirstDifference(expected, conversion.Elements);
    if (index < 0) {
      ++same_;
      return true;
    }
    if (const ExpectedDifference* entry = CoveringEntry(GetParam().Name, expected, conversion.Elements, index)) {
      ++expected_;
      std::printf("%s: expected difference at event %ld, %s against %s\n", document.c_str(), index,
                  entry->Reference.c_str(), entry->Converter.c_str());
      return true;
    }
    ADD_FAILURE() << document << ": " << DescribeDifference(expected, conversion.Elements, index);
    return true;
  }

  testing_support::ScratchDirectory dir_;
  ImportedDtd imported_;
  testing_support::ScratchDirectory made_;
  std::map<std::string, std::string> lgcs_;  // by document element, in made_
  std::string mapping_;
  int same_ = 0, expected_ = 0;
};

TEST_P(ReferenceTier, RealDocuments) {
  const auto found = RealDocuments().find(GetParam().Name);
  ASSERT_NE(found, RealDocuments().end());
  for (const RealDocument& document : found->second) {
    if (!std::filesystem::exists(document.Text.Path)) {
      ADD_FAILURE() << document.Text.Path << " is missing (package " << document.Package << ")";
      continue;
    }
    EXPECT_TRUE(Compare(document.Text.Path, document.Text.Element, true))
        << document.Text.Path << ": onsgmls rejects it";
  }
  std::printf("%s: %d real documents the same, %d with an expected difference\n", GetParam().Name.c_str(), same_,
              expected_);
  // docbook-exclusion.sgm shows the one difference that the list holds.
  if (GetParam().Name == "docbook41") {
    EXPECT_EQ(expected_, 1);
  }
}

TEST_P(ReferenceTier, GeneratedDocuments) {
  const int wanted = DocumentCount(6);
  const std::vector<std::string> documents = GenerateDocuments(GetParam(), imported_, dir_, wanted);
  // Most seeds give a document that onsgmls accepts; a generator that gives
  // none has stopped working.
  ASSERT_GE(documents.size() * 2, static_cast<std::size_t>(wanted));
  for (const std::string& document : documents)
    EXPECT_TRUE(Compare(document, GetParam().DocumentElement)) << document << ": onsgmls no longer accepts it";
  std::printf("%s: %d documents the same, %d with an expected difference\n", GetParam().Name.c_str(), same_, expected_);
}

// Documents generated to show every outcome of the content models, each
// compared; every element is generated, and the shapes of MustShow are
// shown. The most documents a DTD gets: a set that shows everything ends
// sooner.
constexpr int kCoveringDocuments = 80;

TEST_P(ReferenceTier, CoveringDocuments) {
  const std::vector<std::string>& shapes = MustShow().at(GetParam().Name);
  const CoveringSet set = CoverModels(GetParam(), imported_, dir_, kCoveringDocuments, shapes);
  ASSERT_FALSE(set.Documents.empty()) << set.Message;
  for (const Document& document : set.Documents)
    EXPECT_TRUE(Compare(document.Path, document.Element)) << document.Path << ": onsgmls no longer accepts it";
  std::set<std::string> missing(set.Missing.begin(), set.Missing.end());
  std::string unreached;
  for (const std::string& key : set.Missing)
    if (key.find(' ') == std::string::npos) unreached += " " + key;
  EXPECT_EQ(unreached, "") << "elements that no covering document generated";
  for (const std::string& shape : shapes) {
    bool shown = false;
    for (std::size_t from = 0; !shown;) {
      const std::size_t bar = shape.find(" | ", from);
      shown = !missing.count(shape.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    EXPECT_TRUE(shown) << "no covering document shows " << shape;
  }
  std::printf("%s: %zu covering documents, %d the same, %d with an expected difference; %zu outcomes not shown\n",
              GetParam().Name.c_str(), set.Documents.size(), same_, expected_, set.Missing.size());
}

}  // namespace

// Names the row in messages, in place of its bytes.
void PrintTo(const ReferenceDtd& dtd, std::ostream* out) { *out << dtd.Name; }

namespace {

INSTANTIATE_TEST_SUITE_P(Dtds, ReferenceTier, ::testing::ValuesIn(ReferenceDtds()),
                         [](const ::testing::TestParamInfo<ReferenceDtd>& test) { return test.param.Name; });

// LinuxDoc maps short references (a blank line begins a paragraph): an LGC
// file has no place for short reference maps, and the import refuses the DTD
// at its first SHORTREF declaration.
TEST(ReferenceImport, LinuxDocIsRefusedAtItsShortReferenceMaps) {
  std::string missing;
  if (!Installed(LinuxDocDtd(), missing)) GTEST_SKIP() << "not installed: " << missing;
  const ImportedDtd imported = Import(LinuxDocDtd());
  EXPECT_FALSE(imported.Ok);
  EXPECT_NE(imported.Message.find("shortref"), std::string::npos) << imported.Message;
}

}  // namespace
}  // namespace reference

namespace reference {
namespace {

// Documents that onsgmls rejects are not compared; converted anyway, each
// must end with a status, whatever the markup did.
TEST(ReferenceBadInput, RejectedDocumentsStillConvert) {
  const ReferenceDtd& docbook = ReferenceDtds()[2];
  std::string missing;
  if (!Installed(docbook, missing)) GTEST_SKIP() << "not installed: " << missing;
  const ImportedDtd imported = Import(docbook);
  ASSERT_TRUE(imported.Ok) << imported.Message;
  const std::string prolog = Prolog(docbook, "article") + "\n";
  const char* const bodies[] = {
      "<article><sect1><title>open<para>text <emphasis>never closed",
      "<article><para>an <undeclared>element</undeclared> and <also>another</article>",
      "<article><para>an end tag cut short</para",
      "<article><para>a comment <!-- that never closes",
      "<article><para <emphasis>a start tag with no end</article>",
      "<article><sect1><para>no title</sect1></article>",
      "<article><para>end tags of nothing open</sect2></itemizedlist></article></article>",
      "<article><para>&undeclared; &#99999999; &amp</article>",
  };
  testing_support::ScratchDirectory dir;
  const std::string lgc = WriteLgc(imported, "article", dir);
  const std::string mapping = WriteMarksMapping(imported.Description, dir);
  int index = 0;
  for (const char* body : bodies) {
    const std::string document = dir.Write("bad" + std::to_string(index++) + ".sgm", prolog + body);
    EXPECT_FALSE(ParseWithOnsgmls(document, dir).Accepted) << body;
    const Conversion conversion = ConvertForStructure(document, lgc, mapping, dir);
    EXPECT_EQ(conversion.Status, 0u) << body;
    EXPECT_FALSE(conversion.Elements.empty()) << body;
  }
}

}  // namespace
}  // namespace reference
