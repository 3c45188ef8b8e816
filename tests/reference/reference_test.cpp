// The converter's element structure against onsgmls's, over real DTDs and
// real and generated documents.
#include <gtest/gtest.h>

#include <map>

#include "tests/reference/converter_structure.h"
#include "tests/reference/expected_differences.h"
#include "tests/reference/reference_inputs.h"
#include "tests/support/scratch_directory.h"

namespace reference {
namespace {

struct RealDocument {
  std::string Path;
  std::string Element;  // its document element
};

const std::map<std::string, std::vector<RealDocument>>& RealDocuments() {
  static const std::map<std::string, std::vector<RealDocument>> documents = {
      {"html401_strict", {{"/usr/share/doc/sgml-data/examples/html-4.01.html", "HTML"}}},
      {"html401_loose", {{"/usr/share/doc/sgml-data/examples/html-4.01-transitional.html", "HTML"}}},
      {"docbook41",
       {{"/usr/share/doc/man-db/examples/manpage.example.sgml", "refentry"},
        {REFERENCE_SOURCE_DIR "/documents/docbook-article.sgm", "article"},
        {REFERENCE_SOURCE_DIR "/documents/docbook-exclusion.sgm", "article"}}},
  };
  return documents;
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
  // Returns false when onsgmls rejects the document.
  bool Compare(const std::string& document, const std::string& element) {
    const ParsedDocument parsed = ParseWithOnsgmls(document, dir_);
    if (!parsed.Accepted) return false;
    const std::string subset = InternalSubset(testing_support::ReadWhole(document));
    const ImportedDtd imported = subset.empty() ? imported_ : Import(GetParam(), subset);
    EXPECT_TRUE(imported.Ok) << imported.Message;
    if (!imported.Ok) return true;
    const std::string lgc = WriteLgc(imported, element, dir_);
    const std::string mapping = WriteMarksMapping(imported.Description, dir_);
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
  int same_ = 0, expected_ = 0;
};

TEST_P(ReferenceTier, RealDocuments) {
  const auto found = RealDocuments().find(GetParam().Name);
  ASSERT_NE(found, RealDocuments().end());
  for (const RealDocument& document : found->second)
    EXPECT_TRUE(Compare(document.Path, document.Element)) << document.Path << ": onsgmls rejects it";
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
  std::printf("%s: %d documents the same, %d with an expected difference\n", GetParam().Name.c_str(), same_,
              expected_);
}

}  // namespace

// Names the row in messages, in place of its bytes.
void PrintTo(const ReferenceDtd& dtd, std::ostream* out) { *out << dtd.Name; }

namespace {

INSTANTIATE_TEST_SUITE_P(Dtds, ReferenceTier, ::testing::ValuesIn(ReferenceDtds()),
                         [](const ::testing::TestParamInfo<ReferenceDtd>& info) { return info.param.Name; });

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
