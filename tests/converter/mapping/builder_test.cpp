// The builder against the hand-checked golden file, and the conventions its
// README promises.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "golden_fixture.h"
#include "mapping_builder.h"
#include "tests/support/test_seed.h"

namespace {

using mapping_builder::Bytes;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MappingBuilder, ReproducesTheGoldenFileByteForByte) {
  std::string description = ReadText(std::string(VX_FIXTURES) + "/mapping/golden.txt");
  ASSERT_FALSE(description.empty());
  mapping_builder::BuiltFile built = mapping_builder::Build(std::string_view(description));
  EXPECT_EQ(built.Data, Bytes(std::begin(golden::kMappingFile), std::end(golden::kMappingFile)));
  EXPECT_EQ(built.ElementIds.at("para"), 2);
}

TEST(MappingBuilder, NumbersAndPlacesAsDocumented) {
  mapping_builder::BuiltFile built = mapping_builder::Build(std::string_view(R"(
element body
rule list[type=a] > item[n=1,exact] qualifier Q
  start text "x"
rule * > item table second
rule note
)"));
  EXPECT_EQ(built.ElementIds.at("body"), 2);  // mention order, from 2
  EXPECT_EQ(built.ElementIds.at("list"), 3);
  EXPECT_EQ(built.ElementIds.at("item"), 4);
  EXPECT_EQ(built.ElementIds.at("note"), 5);
  EXPECT_EQ(built.AttributeIds.at("type"), 1);
  EXPECT_EQ(built.ValueIds.at("1"), 2);
  EXPECT_EQ(built.Regions.at("rules1").Size, 24u);  // conditions: first table
  EXPECT_EQ(built.Regions.at("rules2").Size, 24u);  // on request
  EXPECT_EQ(built.Regions.at("rules3").Size, 24u);  // no conditions: third
  EXPECT_EQ(built.Regions.at("index").Size, 28u);   // item, note
  EXPECT_EQ(built.Regions.at("steps").Size, 5 * 6u);
  EXPECT_EQ(built.Regions.at("conditions").Size, 16u);
  // The dump reads back what was written.
  std::string dump = mapping_builder::Dump(built.Data);
  EXPECT_NE(dump.find("name \"item\""), std::string::npos);
  EXPECT_NE(dump.find("Qualifier = 81"), std::string::npos);
}

TEST(MappingBuilder, RefusesWhatItCannotEncode) {
  const char* bad[] = {
      "rule",                       // no path
      "rule a >",                   // dangling separator
      "start text \"x\"",           // an action outside a rule
      "rule a\n  start text x",     // text not quoted
      "rule a\n  start attr n up",  // missing levels
      "frobnicate",
      "set nowhere 0 u8 1",
      "element a\nset file 500 u8 1",  // past the end
  };
  for (const char* text : bad)
    EXPECT_THROW(mapping_builder::Build(std::string_view(text)), mapping_builder::DescriptionError) << text;
}

// A rule line that cannot be read says what is wrong with it: an element
// named as one of the options reads as the start of the options.
TEST(MappingBuilder, SaysWhatIsWrongWithARuleLine) {
  const struct {
    const char* Text;
    const char* Says;
  } cases[] = {
      {"rule", "line 1: a rule needs a path: rule PATH [qualifier C] [table first|second|third] [tag N]"},
      {"rule a >", "line 1: the path ends with \">\": an element must follow it"},
  };
  for (const auto& c : cases) {
    try {
      mapping_builder::Build(std::string_view(c.Text));
      ADD_FAILURE() << c.Text << ": built";
    } catch (const mapping_builder::DescriptionError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos) << c.Text << ": " << error.what();
    }
  }
  // An element named as an option word is a step where a step is wanted, and
  // the options still follow a whole path.
  mapping_builder::BuiltFile built = mapping_builder::Build(std::string_view("rule table > caption table first"));
  EXPECT_EQ(built.ElementIds.at("table"), 2);
  EXPECT_EQ(built.ElementIds.at("caption"), 3);
  EXPECT_EQ(built.Regions.at("rules1").Size, 24u);
}

}  // namespace

namespace {

// The dump reads damaged files as far as they go.
TEST(MappingBuilder, DumpsDamagedFiles) {
  Bytes file = mapping_builder::Build(std::string_view(R"(
element a b
rule a > b[x=1]
  start paragraph "P"
  end attr id up 1
root
  start text "t"
class 3 W
kind13 01
)"))
                   .Data;
  const testing_support::TestSeed seed(8);
  std::mt19937 random(seed);
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = file;
    for (int e = 0; e < 3; ++e) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    damaged.resize(random() % (damaged.size() + 1));
    EXPECT_FALSE(mapping_builder::Dump(damaged).empty());
  }
}

}  // namespace
