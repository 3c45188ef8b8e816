// The builder against hand-checked golden files, and its refusals.
#include "lgc_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lgc_dump.h"

namespace lgcbuild {
namespace {

// EXPECT_TRUE instead of ASSERT: a missing file fails the test but still returns an empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Golden : public testing::TestWithParam<const char*> {};

TEST_P(Golden, BuildsTheHandCheckedBytes) {
  // The golden directory comes from a compile-time definition; each parameter names a .desc and
  // .hex pair.
  std::string base = std::string(LGC_GOLDEN_DIR) + "/" + GetParam();
  std::vector<uint8_t> expected = ParseAnnotatedHex(ReadText(base + ".hex"));
  std::vector<uint8_t> built = Build(ParseDescription(ReadText(base + ".desc"))).bytes;
  // first becomes the length of the common prefix. It equals the larger size only when the files
  // match byte for byte, so the message gives the offset of the first difference.
  size_t first = 0;
  while (first < built.size() && first < expected.size() && built[first] == expected[first]) ++first;
  EXPECT_EQ(built.size(), expected.size());
  EXPECT_EQ(first, std::max(built.size(), expected.size()))
      << "first difference at byte " << first << "; the builder wrote:\n"
      << DumpLgc(built);
}

INSTANTIATE_TEST_SUITE_P(Lgc, Golden, testing::Values("minimal", "old-1ff", "models"));

TEST(LgcBuilder, CppFormEqualsTheDescription) {
  LgcDescription d;
  // Entity and Class skip the parser, so this equality also checks that an escape-free quoted text
  // parses to the same bytes.
  d.Element("x - - (a, (b|c)*, d?) +(i)").Element("(a|b|c|d|i) - O (#PCDATA)");
  d.Attlist("x A_B CDATA #IMPLIED").Entity("e", "text").Class(0xE9, 0x0010);
  LgcDescription text = ParseDescription(
      "element x - - (a, (b|c)*, d?) +(i)\n"
      "element (a|b|c|d|i) - O (#PCDATA)\n"
      "attlist x A_B CDATA #IMPLIED\n"
      "entity e \"text\"\n"
      "class 0xE9 0x0010\n");
  EXPECT_EQ(Build(d).bytes, Build(text).bytes);
}

TEST(LgcBuilder, RefusesWhatNoFileCanHold) {
  // 256 tokens in one group, one over the one-byte token count. Repeating the same name is
  // allowed, so only the size can be refused.
  std::string wide = "element x - - (";
  for (int i = 0; i < 256; ++i) wide += (i ? "|" : "") + std::string("e");
  wide += ")\nelement e - O EMPTY\n";
  for (const char* text : {
           "element x - - (a)\n",                                    // undeclared element
           "element x - - (a, b | c)\nelement (a|b|c) - O EMPTY\n",  // mixed connectors
           "element x - - (#PCDATA)\nelement x - O EMPTY\n",         // declared twice
           "element x - - FOO\n",                                    // unknown declared content
           "element x - - EMPTY\nattlist y a CDATA #IMPLIED\n",      // attlist of nothing
           "entity e \"\\q\"\n",                                     // unknown escape
           "frobnicate\n",
       })
    EXPECT_THROW(Build(ParseDescription(text)), DescriptionError) << text;
  EXPECT_THROW(Build(ParseDescription(wide)), DescriptionError);
}

TEST(LgcBuilder, LayoutLocatesRecordsForPatching) {
  LgcImage image = Build(ParseDescription(ReadText(std::string(LGC_GOLDEN_DIR) + "/models.desc")));
  const LgcLayout& l = image.layout;
  // models.desc has a single nested group, id 2 named "1", so x, the first declared element, is id
  // 3.
  EXPECT_EQ(l.Id("1"), 2);
  EXPECT_EQ(l.Id("x"), 3);
  EXPECT_EQ(l.Id("i"), 12);
  // 0x8080 is kElementContent | kAnd.
  EXPECT_EQ(image.GetU16(l.ElementRecord(l.Id("y")) + element_field::kFlags), 0x8080);
  // Attribute order follows the folded sort: "a[" comes before "AB".
  EXPECT_EQ(l.attributeIndex.at({"x", "a["}), 0);
  EXPECT_EQ(l.attributeIndex.at({"x", "AB"}), 2);
  EXPECT_EQ(image.bytes[l.sections[27].header], 27);
  // The file ends at the end of section 27, so no trailing bytes were written.
  EXPECT_EQ(l.sections[27].body + l.sections[27].size, image.bytes.size());
}

}  // namespace
}  // namespace lgcbuild
