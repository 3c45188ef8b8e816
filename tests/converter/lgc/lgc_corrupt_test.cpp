// Files that break one rule each: every one is refused with 302 (the
// structural ones already by the pre-check), its message shown once, and no
// buffer left behind.
#include <gtest/gtest.h>

#include <functional>

#include "lgc_test_support.h"

namespace sg2prs::testing_lgc {
namespace {

using lgcbuild::LgcImage;
namespace ef = lgcbuild::element_field;
namespace af = lgcbuild::attribute_field;
namespace nf = lgcbuild::entity_field;

// The golden "models" description, with any extra builder lines appended, built into an image with
// its layout.
LgcImage Models(const std::string& extra = "") { return BuildText(GoldenDescription("models") + extra); }

// Byte offset of one field inside the element record of the element with that name.
size_t Element(const LgcImage& i, const char* name, size_t field) {
  return i.layout.ElementRecord(i.layout.Id(name)) + field;
}

// The last byte of a section's body.
size_t LastByte(const LgcImage& i, int n) { return i.layout.sections[n].body + i.layout.sections[n].size - 1; }

// The section's count from the layout; the rows below write it into an offset field to point one
// past the section's last entry.
uint16_t CountOf(const LgcImage& i, int n) { return i.layout.sections[n].count; }

// A file of `n` element records, each a copy of the document record, whose
// only token names element 0: every rule holds whatever n is, but the count.
LgcImage CopiesOfRecord0(size_t n) {
  // A single three-byte token in section 4, whose id word is 0, so the only token names element 0.
  const std::string base = std::string(kMinimal) + "raw body 4 00 00 00\n";
  const LgcImage model = BuildText(base);
  const size_t at = model.layout.ElementRecord(0);
  std::string hex;
  // Copies the first 23 bytes of element record 0, one whole record, as hex text for the builder.
  for (size_t k = 0; k < 23; ++k) {
    char text[4];
    std::snprintf(text, sizeof text, "%02x", model.bytes[at + k]);
    hex += text;
  }
  // Section 2's body becomes n copies of that record, so the element count follows n and nothing
  // else changes.
  std::string records = "raw body 2";
  for (size_t r = 0; r < n; ++r) records += " " + hex;
  return BuildText(base + records + "\n");
}

struct Row {
  const char* rule;
  std::function<LgcImage()> make;
  // 302 where the structural pre-check already refuses the file; the loader must then refuse it
  // the same way.
  uint16_t precheck;  // 0 where only the loader's validation can see the fault
};

// Each row takes a valid file and breaks exactly one rule, most of them exactly one past a limit
// that LimitsLoad shows still loads.
std::vector<Row> Rows() {
  return {
      {"element name offset one past section 3",
       [] {
         auto i = Models();
         // Element y's name offset points at the first byte past section 3's names.
         i.PutU16(Element(i, "y", ef::kNameOffset), CountOf(i, 3));
         return i;
       },
       0},
      {"name offset of record 1 one past section 3",
       [] {
         auto i = Models();
         // The first field of record 1 is its name offset, so this patches the same field by
         // position rather than by name.
         i.PutU16(i.layout.ElementRecord(1), CountOf(i, 3));
         return i;
       },
       0},
      {"attribute name offset one past section 8",
       [] {
         auto i = Models();
         i.PutU16(i.layout.AttributeRecord(0) + af::kNameOffset, CountOf(i, 8));
         return i;
       },
       0},
      {"declared values offset one past section 9",
       [] {
         auto i = Models();
         i.PutU16(i.layout.AttributeRecord(1) + af::kValuesOffset, CountOf(i, 9));
         return i;
       },
       0},
      {"default offset one past section 9",
       [] {
         auto i = Models();
         i.PutU16(i.layout.AttributeRecord(1) + af::kDefaultOffset, CountOf(i, 9));
         return i;
       },
       0},
      {"entity name offset one past section 11",
       [] {
         auto i = Models();
         i.PutU16(i.layout.EntityRecord(1) + nf::kNameOffset, CountOf(i, 11));
         return i;
       },
       0},
      {"token range ends one past section 4",
       [] {
         auto i = Models();
         i.PutU16(Element(i, "i", ef::kFirstToken), CountOf(i, 4));
         return i;
       },
       0},
      {"inclusion range ends one past section 5",
       [] {
         auto i = Models();
         // With x's inclusion count unchanged, starting at 1 pushes the range's end one past
         // section 5.
         i.PutU16(Element(i, "x", ef::kFirstInclusion), 1);
         return i;
       },
       0},
      {"exclusion range ends one past section 6",
       [] {
         auto i = Models();
         // Raising y's exclusion count to 2 makes its range reach one past section 6.
         i.PutU8(Element(i, "y", ef::kExclusionCount), 2);
         return i;
       },
       0},
      {"attribute range ends one past section 7",
       [] {
         auto i = Models();
         // Raising y's attribute count to 3 makes its range reach one past section 7.
         i.PutU8(Element(i, "y", ef::kAttributeCount), 3);
         return i;
       },
       0},
      {"occurrence range ends one past section 22",
       [] {
         auto i = Models();
         // Starting y's occurrences at 5 makes its range reach one past section 22.
         i.PutU16(Element(i, "y", ef::kFirstOccurrence), 5);
         return i;
       },
       0},
      {"first + count wraps 16 bits",
       [] {
         auto i = Models();
         // With first at 0xFFFF, first plus any nonzero count overflows 16 bits; the loader must
         // refuse it rather than let the end wrap to a small, in-range value.
         i.PutU16(Element(i, "x", ef::kFirstToken), 0xFFFF);
         return i;
       },
       0},
      {"occurrences in a file that ends before section 22", [] { return Models("raw stop 19\n"); }, 0},
      {"section 3 without its final NUL",
       [] {
         auto i = Models();
         i.PutU8(LastByte(i, 3), 'z');
         return i;
       },
       0},
      {"section 8 without its final NUL",
       [] {
         auto i = Models();
         i.PutU8(LastByte(i, 8), 'z');
         return i;
       },
       0},
      {"section 9 without its final NUL",
       [] {
         auto i = Models();
         i.PutU8(LastByte(i, 9), 'z');
         return i;
       },
       0},
      {"section 11 without its final NUL",
       [] {
         auto i = Models();
         i.PutU8(LastByte(i, 11), 'z');
         return i;
       },
       0},
      {"token id equal to the element count",
       [] {
         auto i = Models();
         // A token is a byte followed by a 16-bit id, so +1 is the id; the element count is the
         // first id with no record.
         i.PutU16(i.layout.Token(0) + 1, CountOf(i, 2));
         return i;
       },
       0},
      {"token id 32763",
       [] {
         auto i = Models();
         // 32763 is refused while LimitsLoad shows 32764 and 32767 load, so only that top band
         // above the real elements counts as pseudo ids.
         i.PutU16(i.layout.Token(3) + 1, 32763);
         return i;
       },
       0},
      // Ids past the pseudo elements: a high byte of 0x80 to 0xFF on any id.
      {"token id 32768",
       [] {
         auto i = Models();
         i.PutU16(i.layout.Token(3) + 1, 32768);
         return i;
       },
       0},
      {"token id 0xC002",
       [] {
         auto i = Models();
         i.PutU16(i.layout.Token(0) + 1, 0xC002);
         return i;
       },
       0},
      {"token id 0xC1FF",
       [] {
         auto i = Models();
         i.PutU16(i.layout.Token(3) + 1, 0xC1FF);
         return i;
       },
       0},
      {"token id 65535",
       [] {
         auto i = Models();
         i.PutU16(i.layout.Token(3) + 1, 65535);
         return i;
       },
       0},
      {"token naming the any element",
       [] {
         auto i = Models();
         // Id 1 is inside the element count, yet a content token may not name the any element.
         i.PutU16(i.layout.Token(3) + 1, 1);
         return i;
       },
       0},
      {"inclusion id equal to the element count",
       [] {
         auto i = Models();
         i.PutU16(i.layout.sections[5].body, CountOf(i, 2));
         return i;
       },
       0},
      {"occurrence id equal to the element count",
       [] {
         auto i = Models();
         i.PutU16(i.layout.sections[22].body, CountOf(i, 2));
         return i;
       },
       0},
      {"occurrence list out of order",
       [] {
         auto i = Models();
         // Overwrites the second occurrence id with 4 so the list no longer keeps the order the
         // loader checks.
         i.PutU16(i.layout.sections[22].body + 2, 4);
         return i;
       },
       0},
      {"entity text offsets decreasing",
       [] {
         auto i = Models();
         // Entity 0's text offset becomes 2, so the offsets no longer rise from entity to entity.
         i.PutU16(i.layout.EntityRecord(0) + nf::kTextOffset, 2);
         return i;
       },
       0},
      {"entity text offset past section 12",
       [] {
         auto i = Models();
         // One past the end of section 12; exactly the end loads in LimitsLoad.
         i.PutU16(i.layout.EntityRecord(1) + nf::kTextOffset, CountOf(i, 12) + 1);
         return i;
       },
       0},
      {"a group that contains itself",
       [] {
         auto i = Models();
         i.PutU16(i.layout.Token(2) + 1, 2);
         return i;
       },
       0},
      {"two groups that contain each other",
       [] {
         auto i = Models("element z - - ((a|(b|c)), d)\n");
         // group "2" = (a|(b|c)) holds group "3" = (b|c); make "3" hold "2"
         i.PutU16(i.layout.Token(i.GetU16(i.layout.ElementRecord(i.layout.Id("3")) + ef::kFirstToken)) + 1,
                  i.layout.Id("2"));
         // The result is a cycle of two groups, which the loader must refuse as it does the single
         // self-containing group.
         return i;
       },
       0},
      {"one element record", [] { return CopiesOfRecord0(1); }, 0},
      {"32760 element records", [] { return CopiesOfRecord0(32760); }, 0},
      {"section 17 count 127", [] { return Models("raw count 17 127\n"); }, 302},
      {"section 17 count 129", [] { return Models("raw count 17 129\n"); }, 302},
      {"section 18 count 0", [] { return Models("raw count 18 0\n"); }, 302},
      {"section 23 count 0", [] { return Models("raw count 23 0\n"); }, 302},
      {"section 23 count 2", [] { return Models("raw count 23 2\n"); }, 302},
      {"section 26 count against its lengths", [] { return Models("raw count 26 5\n"); }, 302},
      {"section 26 lengths against its count", [] { return Models("raw body 26 01 00 00 00 aa\nraw count 26 4\n"); },
       302},
      {"section 27 body length 3", [] { return Models("raw body 27 03 00 00 00\n"); }, 302},
      {"section 27 body length one past the end", [] { return Models("raw body 27 09 00 00 00 01 02 03 04\n"); }, 302},
      {"section 27 body length 4G", [] { return Models("raw body 27 ff ff ff ff\n"); }, 302},
      {"a count past the end of the file", [] { return Models("raw count 12 60000\n"); }, 302},
      {"section number out of order", [] { return Models("raw number 5 6\n"); }, 302},
      {"file ends after section 20", [] { return Models("raw stop 20\n"); }, 302},
      {"file ends after section 24", [] { return Models("raw stop 24\n"); }, 302},
      {"file ends inside the header", [] { return Models("raw stop header\n"); }, 302},
  };
}

// Each row gets a fresh sandbox: the pre-check code is compared first, then the load must give
// 302, show the corrupt-file message exactly once and leave no section buffer.
TEST(LgcCorrupt, EachRuleRefusesTheFile) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.rule);
    LgcSandbox box;
    const std::string path = box.Write(row.make().bytes);
    // The pre-check shows no message of its own, so the single message checked below comes from
    // the load.
    EXPECT_EQ(PrecheckLgcFile(path.c_str()), row.precheck);
    EXPECT_EQ(box.Load(path), 302);
    EXPECT_EQ(box.Messages(), std::vector<platform::Message>(
                                  {{"Error Loading LGC file", path + "\n\nis not an LGC file, or may be corrupted",
                                    platform::MessageIcon::Stop}}));
    for (const LgcSection& s : box.Descriptor().Sections) EXPECT_EQ(s.Data, nullptr);
  }
}

// The limits themselves load, so the rows above refuse exactly one past.
TEST(LgcCorrupt, LimitsLoad) {
  // A list has no length limit of its own (the journal keeps a position as
  // a word): past 512 it loads.
  std::string ids = "raw body 22";
  // Each "0500" is the little-endian id 5, so section 22 holds 600 ids.
  for (int k = 0; k < 600; ++k) ids += " 0500";
  LgcImage longList = Models(ids + "\n");
  // x claims all 600 occurrences and y none, so the element ranges still cover section 22 exactly.
  longList.PutU16(Element(longList, "x", ef::kOccurrenceCount), 600);
  longList.PutU16(Element(longList, "y", ef::kOccurrenceCount), 0);
  LgcImage pseudo = Models();
  // 32764 and 32767 are the two ends of the pseudo ids the loader accepts.
  pseudo.PutU16(pseudo.layout.Token(3) + 1, 32764);
  LgcImage pcdata = Models();
  pcdata.PutU16(pcdata.layout.Token(3) + 1, 32767);
  LgcImage endOfTexts = Models();
  // A text offset equal to section 12's count ends at the section's end and is accepted.
  endOfTexts.PutU16(endOfTexts.layout.EntityRecord(1) + nf::kTextOffset, CountOf(endOfTexts, 12));
  // Two records and 32759 records sit just inside the counts that the rows for 1 and 32760 refuse.
  for (const LgcImage& image : {longList, pseudo, pcdata, endOfTexts, CopiesOfRecord0(2), CopiesOfRecord0(32759)}) {
    LgcSandbox box;
    EXPECT_EQ(box.Load(image), 0);
  }
}

}  // namespace
}  // namespace sg2prs::testing_lgc
