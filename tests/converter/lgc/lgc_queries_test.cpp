// A description through the builder and the loader, then every query and
// view checked against what the description says.
#include "converter/lgc/lgc_queries.h"

#include <gtest/gtest.h>

#include "converter/lgc/lgc_views.h"
#include "lgc_test_support.h"

namespace sg2prs::testing_lgc {
namespace {

namespace ef = lgcbuild::element_field;

// Flattens each content token of an element into a (flags, element) pair, so a whole model is
// compared and printed in one expectation; an id with no tokens gives an empty vector.
std::vector<std::pair<uint8_t, uint16_t>> Tokens(uint16_t element) {
  std::vector<std::pair<uint8_t, uint16_t>> out;
  for (const ContentToken& t : ElementTokens(element)) out.emplace_back(t.TokenFlags, t.Element);
  return out;
}

// Copies any span of ids into a vector, because gtest can compare and print a vector but not the
// span the views return.
template <class Span>
std::vector<uint16_t> Ids(Span span) {
  return std::vector<uint16_t>(span.begin(), span.end());
}

// Each test builds the "models" golden description and loads it into its own sandbox. The queries
// are free functions that read whatever file is loaded, so every test relies on the load in SetUp
// having succeeded. The sandbox's destructor unloads the file and checks that no heap block is
// left.
class LgcModels : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = BuildText(GoldenDescription("models"));
    // ASSERT in SetUp ends the test on a failed load, so no query runs against an unloaded file.
    ASSERT_EQ(box_.Load(image_), 0);
  }
  // Asks the builder which id it gave a declared name, so the expectations do not depend on how
  // the builder numbers elements.
  uint16_t Id(const char* name) const { return image_.layout.Id(name); }

  LgcSandbox box_;
  lgcbuild::LgcImage image_;
};

TEST_F(LgcModels, DerivedFieldsAndClassification) {
  const LgcDescriptor& d = box_.Descriptor();
  // Ids 0 to 2 come before the first declared element: 0 and 1 carry the names "#DOC" and "#ANY"
  // (see the lookup rows), and 2 is the only one classed as internal.
  EXPECT_EQ(d.FirstRealElement, 3);
  EXPECT_EQ(d.DefaultElement, Id("x"));
  EXPECT_EQ(d.ModelFlags, 0x42);
  EXPECT_EQ(d.Features, 0x08);
  // There are 13 elements, so id 13 is the first one past the end; the tests below use it as the
  // out-of-range probe.
  EXPECT_EQ(LgcElementCount(), 13);
  EXPECT_FALSE(IsInternalElement(0));
  EXPECT_FALSE(IsInternalElement(1));
  EXPECT_TRUE(IsInternalElement(2));
  EXPECT_FALSE(IsInternalElement(3));
  EXPECT_TRUE(IsEmptyElement(Id("u")));
  EXPECT_FALSE(IsEmptyElement(Id("x")));
  // An id equal to the count is answered false, not read from past the table.
  EXPECT_FALSE(IsEmptyElement(13));
}

TEST_F(LgcModels, ModelsAsViews) {
  using T = std::vector<std::pair<uint8_t, uint16_t>>;
  // Element 0's model is a single token naming x, which agrees with DefaultElement being x.
  EXPECT_EQ(Tokens(0), (T{{0x00, Id("x")}}));
  EXPECT_EQ(Tokens(1), T{});
  // The middle token of x has flags 0x03 and names internal element 2, whose own tokens (next
  // line) list b and c: a group nested inside x's model.
  EXPECT_EQ(Tokens(Id("x")), (T{{0x00, Id("a")}, {0x03, 2}, {0x01, Id("d")}}));
  EXPECT_EQ(Tokens(2), (T{{0x00, Id("b")}, {0x00, Id("c")}}));
  EXPECT_EQ(Tokens(Id("y")), (T{{0x00, Id("t")}, {0x01, Id("u")}, {0x02, Id("v")}}));
  // These flag-0x03 tokens name ids far past the element count, so a walker of a model must not
  // treat every token's element as a table index.
  EXPECT_EQ(Tokens(Id("a")), (T{{0x03, 32767}}));
  EXPECT_EQ(Tokens(Id("t")), (T{{0x03, 32765}}));
  EXPECT_EQ(Tokens(Id("i")), (T{{0x03, 32766}}));
  EXPECT_EQ(LgcElement(Id("x"))->Flags, 0x8020);
  EXPECT_EQ(LgcElement(2)->Flags, 0x8040);
  EXPECT_EQ(LgcElement(Id("y"))->Flags, 0x8080);
  EXPECT_EQ(LgcElement(Id("d"))->Flags, 0x0401);
  // The word packs the token's element into the upper 16 bits and its flags into the lower:
  // element 2 and flags 0x03 give 0x00020003.
  EXPECT_EQ(ContentTokenWord(ElementTokens(Id("x"))[1]), 0x00020003u);
  EXPECT_EQ(Ids(ElementInclusions(Id("x"))), std::vector<uint16_t>{Id("i")});
  EXPECT_EQ(Ids(ElementExclusions(Id("y"))), std::vector<uint16_t>{Id("i")});
  EXPECT_TRUE(ElementExclusions(Id("x")).empty());
  // The occurrences of x are a, b, c, d: b and c come from inside group 2, so the list flattens
  // nested groups into one.
  EXPECT_EQ(Ids(ElementOccurrences(Id("x"))), (std::vector<uint16_t>{Id("a"), Id("b"), Id("c"), Id("d")}));
  EXPECT_EQ(Ids(ElementOccurrences(Id("y"))), (std::vector<uint16_t>{Id("t"), Id("u"), Id("v")}));
  EXPECT_EQ(ElementName(2), "1");
  EXPECT_EQ(ElementName(Id("y")), "y");
  EXPECT_STREQ(GetElementName(0), "#DOC");
  // Ids 13, 32760 and 65535 all lie at or past the count; each view returns empty and LgcElement
  // returns null instead of indexing.
  for (uint16_t beyond : {uint16_t(13), uint16_t(32760), uint16_t(65535)}) {
    EXPECT_TRUE(ElementTokens(beyond).empty());
    EXPECT_TRUE(ElementAttributes(beyond).empty());
    EXPECT_EQ(ElementName(beyond), "");
    EXPECT_STREQ(GetElementName(beyond), "");
    EXPECT_EQ(LgcElement(beyond), nullptr);
  }
}

// FindElementIndex takes the id by reference as a hint, tries it first, and writes back either the
// found id or 32760. The rows show that names compare without regard to case.
TEST_F(LgcModels, ElementLookupByHint) {
  struct Row {
    uint16_t hint;
    const char* name;
    bool found;
    uint16_t id;
  };
  const Row rows[] = {
      {Id("y"), "y", true, Id("y")},  // the hint is right
      {Id("x"), "Y", true, Id("y")},  // wrong hint, other case: a scan
      {999, "V", true, Id("v")},      // hint out of range
      {2, "1", false, 32760},         // internal hint: not compared, never found by scan
      {0, "#doc", true, 0},           // ids 0 and 1 only as the hint
      {5, "#DOC", false, 32760},     {1, "#ANY", true, 1}, {3, "nothing", false, 32760}, {3, nullptr, false, 32760},
  };
  // Each row starts from its own hint; the call updates element in place, so the check after it
  // reads the answer.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name ? row.name : "null");
    uint16_t element = row.hint;
    EXPECT_EQ(FindElementIndex(element, row.name), row.found);
    EXPECT_EQ(element, row.id);
  }
}

// Unlike element names, entity names compare case-sensitively: "co" is found from hint 1 or 0, but
// "CO" is not and leaves 65534.
TEST_F(LgcModels, EntitiesWithCase) {
  uint16_t entity = 1;
  EXPECT_TRUE(FindGeneralEntity(entity, "co"));
  EXPECT_EQ(entity, 1);
  entity = 0;
  EXPECT_TRUE(FindGeneralEntity(entity, "co"));
  EXPECT_EQ(entity, 1);
  entity = 0;
  EXPECT_FALSE(FindGeneralEntity(entity, "CO"));
  EXPECT_EQ(entity, 65534);
  entity = 7;
  // Hint 7 is past the two entities, yet the scan still finds "amp" at index 0.
  EXPECT_TRUE(FindGeneralEntity(entity, "amp"));
  EXPECT_EQ(entity, 0);
  EXPECT_FALSE(FindGeneralEntity(entity, nullptr));
  EXPECT_EQ(EntityName(1), "co");
  EXPECT_EQ(EntityText(0), "&");
  EXPECT_EQ(EntityText(1), "Corp.\x85");
  EXPECT_EQ(LgcEntityCount(), 2);
  // Index 2 equals the entity count and reads as empty text.
  EXPECT_EQ(EntityText(2), "");
  uint16_t element = 0;
  // The entity's name is not searched among the elements.
  EXPECT_TRUE(FindElementIndex(element, "CO") == false);  // not an element
}

// Attribute indices are global: x owns 0 to 2 and y begins at 3. x's names are in lower-case
// order: '[' is 0x5B, '_' is 0x5F and 'b' is 0x62, so "a[" < "a_b" < "ab". The lookup ignores case
// and answers -1 for a name that belongs to another element.
TEST_F(LgcModels, AttributesSortedAndFound) {
  const uint16_t x = Id("x"), y = Id("y");
  ASSERT_EQ(ElementAttributes(x).size(), 3u);
  EXPECT_EQ(AttributeName(0), "a[");
  EXPECT_EQ(AttributeName(1), "A_B");
  EXPECT_EQ(AttributeName(2), "AB");
  EXPECT_EQ(FindAttributeIndex("A[", x), 0);
  EXPECT_EQ(FindAttributeIndex("a_b", x), 1);
  EXPECT_EQ(FindAttributeIndex("ab", x), 2);
  EXPECT_EQ(FindAttributeIndex("ID", y), 3);
  EXPECT_EQ(FindAttributeIndex("id", x), -1);
  EXPECT_EQ(FindAttributeIndex("zz", x), -1);
  EXPECT_EQ(FindAttributeIndex(nullptr, x), -1);
  EXPECT_EQ(FindAttributeIndex("id", 13), -1);  // the element count
  EXPECT_EQ(AttributeValues(1), "left right");
  EXPECT_EQ(AttributeDefault(1), "left");
  // A keyword attribute has no value list, and a #CURRENT default has no text, so both read as
  // empty strings.
  EXPECT_EQ(AttributeValues(0), "");   // a keyword: kind 1
  EXPECT_EQ(AttributeDefault(0), "");  // #CURRENT
  EXPECT_EQ(AttributeValues(4), "x y");
  EXPECT_EQ(AttributeDefault(4), "x");
  // Index 5 is past the last attribute (y's are 3 and 4).
  EXPECT_EQ(AttributeName(5), "");
}

TEST_F(LgcModels, DefaultKindCounts) {
  const uint16_t x = Id("x"), y = Id("y");
  // x has one attribute of each kind, 0 and 1; y's only counted attribute is 4, which is of kind
  // zero.
  EXPECT_EQ(CountAttrsDefaultTwo(x), 1u);
  EXPECT_EQ(CountAttrsDefaultZero(x), 1u);
  EXPECT_EQ(CountAttrsDefaultTwo(y), 0u);
  EXPECT_EQ(CountAttrsDefaultZero(y), 1u);
  EXPECT_EQ(CountAttrsDefaultTwo(13), 0u);
  EXPECT_EQ(CountAttrsDefaultZero(13), 0u);
  EXPECT_TRUE(IsAttrDefaultTwo(0));
  EXPECT_FALSE(IsAttrDefaultTwo(1));
  EXPECT_TRUE(IsAttrDefaultZero(1));
  EXPECT_TRUE(IsAttrDefaultZero(4));
  EXPECT_FALSE(IsAttrDefaultZero(5));
  EXPECT_FALSE(IsAttrDefaultTwo(5));
  // Without the 0x02 flag nothing is counted.
  lgcbuild::LgcImage noFlag = image_;
  // Only x's auxiliary flags byte is zeroed, in a copy. Load unloads the old descriptor first, so
  // the queries below read the patched file.
  noFlag.PutU8(noFlag.layout.ElementRecord(x) + ef::kAuxFlags, 0);
  ASSERT_EQ(box_.Load(noFlag), 0);
  EXPECT_EQ(CountAttrsDefaultTwo(x), 0u);
  // The per-attribute test ignores the element's flag: attribute 0 is still kind two, and only the
  // count drops to 0.
  EXPECT_TRUE(IsAttrDefaultTwo(0));
}

// With "unsorted", the declarations keep their order zz, b, A, so a lookup that stopped at the
// first name sorting after the wanted one would miss "a" and "B".
TEST(LgcQueries, UnsortedAttributesAreFoundByTheFullScan) {
  LgcSandbox box;
  const auto image = BuildText(
      "unsorted\nelement e - O EMPTY\n"
      "attlist e zz CDATA #IMPLIED\nattlist e b CDATA #IMPLIED\n"
      "attlist e A CDATA #IMPLIED\n");
  ASSERT_EQ(box.Load(image), 0);
  EXPECT_EQ(AttributeName(0), "zz");
  EXPECT_EQ(FindAttributeIndex("a", 2), 2);
  EXPECT_EQ(FindAttributeIndex("B", 2), 1);
}

// With no file loaded, every query answers as it would for an empty file: the same not-found
// values as a miss, empty strings, and zero counts.
TEST(LgcQueries, NoLoadedFileIsAnEmptyOne) {
  ASSERT_EQ(Lgc, nullptr);
  uint16_t element = 0, entity = 0;
  EXPECT_FALSE(FindElementIndex(element, "x"));
  EXPECT_EQ(element, 32760);
  EXPECT_FALSE(FindGeneralEntity(entity, "x"));
  EXPECT_EQ(entity, 65534);
  EXPECT_STREQ(GetElementName(0), "");
  EXPECT_EQ(FindAttributeIndex("x", 0), -1);
  EXPECT_FALSE(IsEmptyElement(0));
  EXPECT_FALSE(IsInternalElement(2));
  EXPECT_EQ(CountAttrsDefaultZero(0), 0u);
  EXPECT_FALSE(IsAttrDefaultZero(0));
  EXPECT_TRUE(ElementTokens(0).empty());
  EXPECT_EQ(EntityText(0), "");
  EXPECT_EQ(LgcElementCount(), 0);
}

TEST(LgcQueries, RecordSizesFollowTheVersion) {
  struct Row {
    const char* version;
    uint16_t value;
    size_t elementSize, entitySize;
  };
  // The version word holds the major number in its high byte and the minor in its low byte: 1.255
  // becomes 0x01FF, 6.255 becomes 0x06FF, and 7.0 becomes 0x0700.
  for (const Row& row : {Row{"1.255", 0x1FF, 19, 6}, Row{"6.255", 0x6FF, 23, 12}, Row{"7.0", 0x700, 23, 14}}) {
    SCOPED_TRACE(row.version);
    LgcSandbox box;
    const auto image = BuildText(std::string("version ") + row.version +
                                 "\nelement doc - - (p+, q)\nelement (p|q) - O (#PCDATA)\n"
                                 "attlist q n CDATA \"1\"\n"
                                 "entity one \"1\"\nentity last \"the end\"\n");
    // The builder's record sizes are asserted first, so a builder disagreement is not mistaken for
    // a loader fault.
    ASSERT_EQ(image.layout.elementRecordSize, row.elementSize);
    ASSERT_EQ(image.layout.entityRecordSize, row.entitySize);
    ASSERT_EQ(box.Load(image), 0);
    EXPECT_EQ(box.Descriptor().Version, row.value);
    const uint16_t q = image.layout.Id("q"), doc = image.layout.Id("doc");
    EXPECT_EQ(ElementName(q), "q");
    EXPECT_EQ(FindAttributeIndex("N", q), 0);
    EXPECT_EQ(AttributeDefault(0), "1");
    // Below 0x200 the occurrence list is empty; from then on, doc's model (p+, q) yields p and q.
    EXPECT_EQ(ElementOccurrences(doc).size(), row.value < 0x200 ? 0u : 2u);
    EXPECT_EQ(EntityName(1), "last");
    EXPECT_EQ(EntityText(1), "the end");
  }
}

TEST(LgcQueries, DefaultElementWithoutARealFirstToken) {
  struct Row {
    const char* extra;
    uint16_t expected;
  };
  // Token 0 names the document element; patched to an internal or special id,
  // or with no tokens at all, an empty start tag names an undeclared element.
  const std::string base = "element doc - - (a, (b|c))\nelement (a|b|c) - O EMPTY\n";
  {
    LgcSandbox box;
    auto image = BuildText(base);
    // Token 0's element is patched to internal id 2, which is then not accepted as the document
    // element.
    image.PutU16(image.layout.Token(0) + 1, 2);
    ASSERT_EQ(box.Load(image), 0);
    EXPECT_EQ(box.Descriptor().DefaultElement, 32760);
  }
  {
    LgcSandbox box;
    auto image = BuildText(base);
    // 32767 is past the element count, and it too leaves DefaultElement at 32760.
    image.PutU16(image.layout.Token(0) + 1, 32767);
    ASSERT_EQ(box.Load(image), 0);
    EXPECT_EQ(box.Descriptor().DefaultElement, 32760);
  }
  {
    LgcSandbox box;
    auto image = BuildText(base + "raw body 4\n");
    // Ids 0 to 6 are every element here (the three below 3, then doc, a, b, c); with all token
    // counts zeroed, there is no token 0 to read.
    for (uint16_t id = 0; id < 7; ++id) image.PutU8(image.layout.ElementRecord(id) + ef::kTokenCount, 0);
    ASSERT_EQ(box.Load(image), 0);
    EXPECT_EQ(box.Descriptor().DefaultElement, 32760);
  }
}

TEST(LgcQueries, ElementNamesFoldByWindows1252Letters) {
  // The two long names agree in their first 100 characters and differ after them.
  const std::string longName(100, 'a');
  LgcSandbox box;
  const auto image = BuildText(
      "element doc - - ANY\n"
      "element (\xE9tude|\x9Akoda|\xFF"
      "e|\xD7x|\xDF"
      "a|" +
      longName + "b) - O EMPTY\n");
  ASSERT_EQ(box.Load(image), 0);
  struct Row {
    std::string name;
    std::string element;  // empty: not found
  };
  const Row rows[] = {
      {"\xC9TUDE", "\xE9tude"},
      {"\x8AKODA", "\x9Akoda"},
      {"\x9F"
       "E",
       "\xFF"
       "e"},
      {"\xF7x", ""},  // 0xD7 and 0xF7 are no letters
      {"\xDF"
       "A",
       "\xDF"
       "a"},                             // 0xDF has no upper case
      {longName + "c", longName + "b"},  // 100 characters compared
  };
  for (const Row& row : rows) {
    uint16_t element = 0;
    // A lookup from hint 0 succeeds exactly when the row names an element.
    EXPECT_EQ(FindElementIndex(element, row.name.c_str()), !row.element.empty()) << row.name;
    if (!row.element.empty()) {
      // The found id must equal the builder's id for the declared spelling, not just some match.
      EXPECT_EQ(element, image.layout.Id(row.element)) << row.name;
    }
  }
}

}  // namespace
}  // namespace sg2prs::testing_lgc
