// The element name index against the scan it replaces: for every name asked,
// the same answer and the same id, with the index and without it.
#include "converter/lgc/lgc_name_index.h"

#include <gtest/gtest.h>

#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "lgc_test_support.h"
#include "platform/test_hooks.h"

namespace sg2prs::testing_lgc {
namespace {

namespace ef = lgcbuild::element_field;

struct Answer {
  bool found;
  uint16_t element;
  bool operator==(const Answer&) const = default;
};

// No hint: the lookup goes to the index, or to the scan.
Answer Lookup(const std::string& name) {
  uint16_t element = 32760;
  const bool found = FindElementIndex(element, name.c_str());
  return {found, element};
}

Answer Scanned(LgcDescriptor& d, const std::string& name) {
  LgcNameIndex* index = d.ElementNameIndex;
  d.ElementNameIndex = nullptr;
  const Answer answer = Lookup(name);
  d.ElementNameIndex = index;
  return answer;
}

const std::string kLong(100, 'a');

// Names that clash under the fold or the 100-byte cut, a nested group ("1"),
// a name patched to another's and one patched to the empty name.
lgcbuild::LgcImage ClashingNames() {
  auto image = BuildText(
      "element doc - - (x, (Para | b)*)\n"
      "element (Para|para|PARA|x|b|\xC9t|\xE9T|\xD7|\xF7|" +
      kLong + "b|" + kLong + "c|last) - O EMPTY\n");
  const lgcbuild::LgcLayout& l = image.layout;
  // "b" takes the name of "x", which comes earlier; "last" the final NUL.
  image.PutU16(l.ElementRecord(l.Id("b")) + ef::kNameOffset,
               image.GetU16(l.ElementRecord(l.Id("x")) + ef::kNameOffset));
  image.PutU16(l.ElementRecord(l.Id("last")) + ef::kNameOffset, uint16_t(l.sections[3].size - 1));
  return image;
}

TEST(LgcNameIndex, AnswersAsTheScan) {
  LgcSandbox box;
  const auto image = ClashingNames();
  ASSERT_EQ(box.Load(image), 0);
  ASSERT_NE(box.Descriptor().ElementNameIndex, nullptr);
  const auto id = [&](const char* name) { return image.layout.Id(name); };
  struct Row {
    std::string name;
    Answer expected;
  };
  const Row rows[] = {
      {"PARA", {true, id("Para")}},  // three spellings: the lowest id
      {"para", {true, id("Para")}},
      {"X", {true, id("x")}},          // "b" spells the same and comes later
      {"\xE9t", {true, id("\xC9t")}},  // Windows-1252 letters fold too
      {"\xD7", {true, id("\xD7")}},    // 0xD7 and 0xF7 are no pair
      {"\xF7", {true, id("\xF7")}},
      {kLong + "z", {true, id((kLong + "b").c_str())}},  // 100 bytes compared
      {kLong, {true, id((kLong + "b").c_str())}},
      {kLong.substr(1), {false, 32760}},
      {"", {true, id("last")}},
      {"1", {false, 32760}},  // the nested group's name
      {"#DOC", {false, 32760}},
      {"#ANY", {false, 32760}},
      {"doc", {true, id("doc")}},
      {"nothing", {false, 32760}},
      {"b", {false, 32760}},  // its own name is gone
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Lookup(row.name), row.expected);
    EXPECT_EQ(Scanned(box.Descriptor(), row.name), row.expected);
  }
  // Every element's own name, and it in upper case.
  for (uint32_t e = 0; e <= LgcElementCount(); ++e) {
    std::string name = GetElementName(uint16_t(e));
    SCOPED_TRACE(name);
    EXPECT_EQ(Lookup(name), Scanned(box.Descriptor(), name));
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Lookup(name), Scanned(box.Descriptor(), name));
  }
}

// The index is the load's last block: refused, the load fails like any
// other refusal, and a descriptor without one (made by hand) scans.
TEST(LgcNameIndex, RefusedIndexFailsTheLoad) {
  LgcSandbox box;
  const std::string path = box.Write(ClashingNames().bytes);
  platform::FailAllocations(0);
  ASSERT_EQ(box.Load(path), 0);
  const uint64_t attempts = platform::AttemptsSinceArmed();
  box.ClearMessages();
  platform::FailAllocations(attempts);
  EXPECT_EQ(box.Load(path), 304);
  platform::FailAllocations(0);
  EXPECT_EQ(box.Messages().size(), 1u);
  EXPECT_EQ(box.Descriptor().ElementNameIndex, nullptr);
  EXPECT_EQ(box.Heap().LiveBlocks(), 0u);
}

TEST(LgcNameIndex, AFileOfNoRealElements) {
  LgcSandbox box;
  ASSERT_EQ(box.Load(BuildText(kMinimal)), 0);
  EXPECT_EQ(Lookup("DOC"), (Answer{true, 2}));
  EXPECT_EQ(Lookup("#doc"), (Answer{false, 32760}));
  EXPECT_EQ(Lookup(""), (Answer{false, 32760}));
}

}  // namespace
}  // namespace sg2prs::testing_lgc
