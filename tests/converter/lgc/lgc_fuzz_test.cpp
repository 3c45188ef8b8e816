// Every byte of two files changed to a few values: the loader answers with a
// code it may give and, when it loads, every query and view stays inside the
// file's buffers (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <random>

#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "lgc_test_support.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_lgc {
namespace {

// Calls every query and view over every id and index, and one past.
void WalkEverything() {
  const uint16_t elements = LgcElementCount();
  for (uint32_t id = 0; id <= elements; ++id) {
    const uint16_t e = uint16_t(id);
    std::string name(GetElementName(e));
    uint16_t hint = e;
    FindElementIndex(hint, name.c_str());
    IsInternalElement(e);
    IsEmptyElement(e);
    CountAttrsDefaultTwo(e);
    CountAttrsDefaultZero(e);
    for (const ContentToken& t : ElementTokens(e)) (void)ContentTokenWord(t);
    for (uint16_t i : ElementInclusions(e)) (void)ElementName(i);
    for (uint16_t i : ElementExclusions(e)) (void)ElementName(i);
    for (uint16_t i : ElementOccurrences(e)) (void)ElementName(i);
    for (const LgcAttributeRecord& a : ElementAttributes(e)) (void)a.DefaultKind;
    for (uint32_t i = 0; i < ElementAttributes(e).size(); ++i) {
      const std::string attribute(AttributeName(uint16_t(LgcElement(e)->FirstAttribute + i)));
      FindAttributeIndex(attribute.c_str(), e);
    }
  }
  for (uint32_t i = 0; i <= LgcAttributeCount(); ++i) {
    (void)AttributeName(uint16_t(i)).size();
    (void)AttributeValues(uint16_t(i)).size();
    (void)AttributeDefault(uint16_t(i)).size();
    IsAttrDefaultTwo(uint16_t(i));
    IsAttrDefaultZero(uint16_t(i));
  }
  for (uint32_t i = 0; i <= LgcEntityCount(); ++i) {
    const std::string name(EntityName(uint16_t(i)));
    uint16_t hint = 0;
    FindGeneralEntity(hint, name.c_str());
    (void)EntityText(uint16_t(i)).size();
  }
}

void Fuzz(const lgcbuild::LgcImage& image, uint32_t fixed) {
  const testing_support::TestSeed seed(fixed);
  std::mt19937 random(seed);
  LgcSandbox box;
  int loaded = 0;
  for (size_t at = 0; at < image.bytes.size(); ++at) {
    const uint8_t original = image.bytes[at];
    const uint8_t values[] = {0x00, 0xFF, uint8_t(original ^ (1u << (random() % 8))), uint8_t(random())};
    for (uint8_t value : values) {
      if (value == original) continue;
      std::vector<uint8_t> bytes = image.bytes;
      bytes[at] = value;
      const uint16_t code = box.Load(bytes);
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
      if (code == 305) {
        EXPECT_EQ(at, 9u);
        EXPECT_EQ(value, 10);
      } else if (code == 0) {
        ++loaded;
        WalkEverything();
      } else {
        // 303 comes only from the section-24 rule: no read fails here.
        EXPECT_TRUE(code == 302 || code == 303) << code;
      }
      box.Unload();
      box.ClearMessages();
      ASSERT_EQ(box.Heap().LiveBlocks(), 0u);
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST(LgcFuzz, MinimalFileByteFlips) { Fuzz(BuildText(kMinimal), 20261215); }

TEST(LgcFuzz, ModelsFileByteFlips) { Fuzz(BuildText(GoldenDescription("models")), 3); }

}  // namespace
}  // namespace sg2prs::testing_lgc
