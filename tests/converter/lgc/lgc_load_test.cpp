// Loading whole files: the header and the codes with their messages, where a
// file may end, and what sections 15, 17, 19, 23 and 24 do.
#include <gtest/gtest.h>

#include <filesystem>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "lgc_test_support.h"

namespace sg2prs::testing_lgc {
namespace {

using lgcbuild::LgcImage;

const char kCaption[] = "Error Loading LGC file";
const char kCorrupt[] = "\n\nis not an LGC file, or may be corrupted";

// Every loader message uses this caption and the stop icon.
platform::Message Stop(const std::string& text) { return {kCaption, text, platform::MessageIcon::Stop}; }

// Each row patches one header byte of the minimal file; only type byte 10 gives 305, and every
// other change gives 302.
TEST(LgcHeader, CodesAndTheirMessages) {
  const LgcImage good = BuildText(kMinimal);
  struct Row {
    const char* what;
    size_t offset;  // header byte to patch
    uint8_t value;
    uint16_t code;
  };
  const Row rows[] = {
      {"type 10", 9, 10, 305}, {"type 12", 9, 12, 302}, {"type 0", 9, 0, 302},   {"byte 0", 0, 0xFE, 302},
      {"byte 1", 1, 'q', 302}, {"byte 2", 2, 'X', 302}, {"byte 3", 3, 'b', 302}, {"product", 8, 0x22, 302},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LgcSandbox box;
    LgcImage image = good;
    image.PutU8(row.offset, row.value);
    const std::string path = box.Write(image.bytes);
    EXPECT_EQ(PrecheckLgcFile(path.c_str()), row.code);
    // The pre-check returns the code but shows nothing; only the load adds the single message.
    EXPECT_TRUE(box.Messages().empty());
    EXPECT_EQ(box.Load(path), row.code);
    // Code 305 gets its own message naming another product; every other refusal gets the generic
    // corrupt-file text.
    const std::string text = row.code == 305 ? path +
                                                   "\n\nis an LGC file created for Orvane Scribwell.\n"
                                                   "Use Quillmark to create an LGC file with the correct format."
                                             : path + kCorrupt;
    EXPECT_EQ(box.Messages(), std::vector{Stop(text)});
  }
}

TEST(LgcHeader, PathsThatOpenNothing) {
  LgcSandbox box;
  const std::string missing = box.Dir() / "none.lgc";
  const std::string directory = box.Dir() / "sub";
  std::filesystem::create_directory(directory);
  struct Row {
    const char* path;
    uint16_t code;
    std::string text;
  };
  // A missing file and a directory both fail to open and give 301; /dev/null opens but has no size
  // and gives 302; an empty or null path gives 302 with only the suffix as text.
  const Row rows[] = {
      {missing.c_str(), 301, "Cannot open LGC file\n\n" + missing},
      {directory.c_str(), 301, "Cannot open LGC file\n\n" + directory},
      {"/dev/null", 302, std::string("/dev/null") + kCorrupt},  // no size: not a file to walk
      {"", 302, kCorrupt},
      {nullptr, 302, kCorrupt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    box.ClearMessages();
    EXPECT_EQ(PrecheckLgcFile(row.path), row.code);
    EXPECT_EQ(LoadLgcFile(row.path, &box.Descriptor()), row.code);
    // Pre-check and load together must leave exactly one message, so the pre-check adds none even
    // here.
    EXPECT_EQ(box.Messages(), std::vector{Stop(row.text)});
  }
}

// The % sequences must appear verbatim in the message, so the path is never used as a printf-style
// format.
TEST(LgcHeader, PathIsShownAsGivenAndNeverAFormat) {
  LgcSandbox box;
  const std::string odd = box.Dir() / "Mixed%s%d%n Case.LGC";
  EXPECT_EQ(box.Load(odd), 301);
  EXPECT_EQ(box.Messages(), std::vector{Stop("Cannot open LGC file\n\n" + odd)});
  box.ClearMessages();
  const std::string path = box.Write(BuildText(kMinimal).bytes, "Mixed%s Case.lgc");
  EXPECT_EQ(box.Load(path), 0);
  EXPECT_TRUE(box.Messages().empty());
}

TEST(LgcHeader, HeaderFieldsReachTheDescriptor) {
  LgcSandbox box;
  ASSERT_EQ(box.Load(BuildText(std::string(kMinimal) + "raw modelflags 0xFFFF\nraw workarea 40\nfeatures shorttag\n")),
            0);
  const LgcDescriptor& d = box.Descriptor();
  EXPECT_EQ(d.Version, 0x700);
  // 0xFFFF in the file is stored as 0x6B, so the loader keeps only those model-flag bits.
  EXPECT_EQ(d.ModelFlags, 0x6B);
  EXPECT_EQ(d.Features, 0x08);
  EXPECT_EQ(d.WorkAreaSize, 40);
  ASSERT_NE(d.WorkArea, nullptr);
  EXPECT_EQ(box.Heap().SizeOf(d.WorkArea), 40u);
  // The work area is allocated at the size the header gives, and each byte is zeroed.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<const uint8_t*>(d.WorkArea)[i], 0);
  EXPECT_EQ(d.Sections[0].Count, 15);
  EXPECT_EQ(static_cast<const uint16_t*>(d.Sections[0].Data)[14], 24);  // TAGLVL
}

// Every prefix of a file: only those ending right after 16, 18, 19, 22, 23
// or 27 load, and what the end leaves in the classes and the feature word.
void SweepPrefixes(const LgcImage& image, uint16_t fileFeatures, bool section19HasDashDot) {
  // Maps the byte offset where each of these sections ends to its number; any prefix of another
  // length must be refused.
  std::map<size_t, int> ends;
  for (int n : {16, 18, 19, 22, 23, 27}) {
    const auto& s = image.layout.sections[n];
    ends[s.body + s.size] = n;
  }
  LgcSandbox box;
  for (size_t size = 0; size <= image.bytes.size(); ++size) {
    SCOPED_TRACE("prefix of " + std::to_string(size) + " bytes");
    const std::string path = box.Write(std::vector<uint8_t>(image.bytes.begin(), image.bytes.begin() + size));
    auto end = ends.find(size);
    const uint16_t expected = end == ends.end() ? 302 : 0;
    EXPECT_EQ(PrecheckLgcFile(path.c_str()), expected);
    box.ClearMessages();
    ASSERT_EQ(box.Load(path), expected);
    if (expected != 0) {
      EXPECT_EQ(box.Messages(), std::vector{Stop(path + kCorrupt)});
      continue;
    }
    const int last = end->second;
    const LgcDescriptor& d = box.Descriptor();
    // Files that end before section 23 keep the feature word 2 and never take the file's own
    // value.
    EXPECT_EQ(d.Features, last < 23 ? 2 : fileFeatures);
    // Files ending at section 19 or earlier always give '-' and '.' the extra bits 0x1020; later
    // ends do so only if section 19 has entries for them.
    const bool dashDot = last < 20 || section19HasDashDot;
    EXPECT_EQ(d.CharClasses[uint8_t('-')], BuiltinCharClasses['-'] | (dashDot ? 0x1020 : 0));
    EXPECT_EQ(d.CharClasses[uint8_t('.')], BuiltinCharClasses['.'] | (dashDot ? 0x1020 : 0));
    EXPECT_EQ(d.CharClasses[uint8_t('a')], BuiltinCharClasses['a']);
    // The default element is 2 for every prefix that loads.
    EXPECT_EQ(d.DefaultElement, 2);
  }
}

TEST(LgcTruncation, MinimalFileEndsOnlyWhereASectionMayEnd) { SweepPrefixes(BuildText(kMinimal), 2, true); }

TEST(LgcTruncation, FileWithSection27BodyAndNoDashDotEntries) {
  // Section 19 is empty, and section 27's body starts with its own little-endian length, 10, which
  // counts those four bytes plus the six that follow.
  const LgcImage image = BuildText(std::string(kMinimal) +
                                   "features 0x0A\n"
                                   "raw body 19\n"
                                   "raw body 27 0a 00 00 00 01 02 03 04 05 06\n");
  ASSERT_EQ(image.layout.sections[27].count, 1);
  SweepPrefixes(image, 0x0A, false);
}

TEST(LgcTruncation, BytesAfterSection27AreIgnored) {
  LgcSandbox box;
  EXPECT_EQ(box.Load(BuildText(std::string(kMinimal) + "raw trailing 01 02 03 ff\n")), 0);
}

TEST(LgcSections, HighClassesReplaceAndClassEntriesOr) {
  std::string words;
  // Section 17 holds one little-endian word for each byte 128 to 255; only 0xE9 gets 0x0010.
  for (int b = 128; b < 256; ++b) words += b == 0xE9 ? "10 00 " : "00 00 ";
  LgcSandbox box;
  ASSERT_EQ(
      box.Load(BuildText(std::string(kMinimal) + "raw body 17 " + words + "\nclass 0xE9 0x0800\nclass 'a' 0x0020\n")),
      0);
  const LgcDescriptor& d = box.Descriptor();
  // Section 17 replaces the high classes (0x0010), then the class entry ORs in 0x0800, giving
  // 0x0810.
  EXPECT_EQ(d.CharClasses[0xE9], 0x0810);
  EXPECT_EQ(d.CharClasses[0xEA], 0);
  // The class entry ORs 0x0020 into the built-in 0x0010 for 'a'; the check below shows the
  // built-in table itself is unchanged.
  EXPECT_EQ(d.CharClasses[uint8_t('a')], 0x0030);
  EXPECT_EQ(BuiltinCharClasses[uint8_t('a')], 0x0010);
}

TEST(LgcSections, FileEndingAfter16ClearsHighClasses) {
  LgcSandbox box;
  ASSERT_EQ(box.Load(BuildText(std::string(kMinimal) + "raw stop 16\n")), 0);
  // Without section 17 the high classes are zero rather than copied from the built-in table.
  for (int b = 128; b < 256; ++b) EXPECT_EQ(box.Descriptor().CharClasses[b], 0);
}

TEST(LgcSections, Section15ValuesAgainstSection24) {
  struct Row {
    const char* raw;
    uint16_t code;
    uint16_t kept;
  };
  // A non-0xFFFF value in section 15 together with any section 24 gives 303 with a read-error
  // message; with no section 24, 0xFFFF entries are dropped, so ff ff 05 00 07 00 keeps 5 and 7.
  const Row rows[] = {
      {"raw body 15 ff ff 05 00\n", 303, 0},                   // a value, then section 24
      {"raw body 15 ff ff 05 00\nraw body 24\n", 303, 0},      // even with count 0
      {"raw body 15 ff ff ff ff\n", 0, 0},                     // only 0xFFFF: kept none
      {"raw body 15 ff ff 05 00 07 00\nraw stop 23\n", 0, 2},  // no section 24
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    LgcSandbox box;
    const std::string path = box.Write(BuildText(std::string(kMinimal) + row.raw).bytes);
    EXPECT_EQ(PrecheckLgcFile(path.c_str()), 0);
    ASSERT_EQ(box.Load(path), row.code);
    if (row.code) {
      EXPECT_EQ(box.Messages(), std::vector{Stop("Error reading LGC file\n\n" + path)});
      continue;
    }
    const LgcSection& s = box.Descriptor().Sections[15];
    EXPECT_EQ(s.Count, row.kept);
    if (row.kept == 2) {
      EXPECT_EQ(static_cast<const uint16_t*>(s.Data)[0], 5);
      EXPECT_EQ(static_cast<const uint16_t*>(s.Data)[1], 7);
    } else {
      EXPECT_EQ(s.Data, nullptr);
    }
  }
}

TEST(LgcSections, DiscardedSectionsKeepNoBuffer) {
  LgcSandbox box;
  ASSERT_EQ(box.Load(BuildText(std::string(kMinimal) + "raw body 16 41 42\nraw body 24 01 02 03 04\n"
                                                       "raw body 25 09 09 09\nraw body 26 01 00 02 00 aa bb cc\n")),
            0);
  const LgcDescriptor& d = box.Descriptor();
  EXPECT_EQ(d.Sections[16].Count, 2);
  EXPECT_EQ(static_cast<const char*>(d.Sections[16].Data)[1], 'B');
  // Only section 16 keeps its bytes (0x42 is 'B'); these later sections are read and then freed.
  for (int n : {17, 18, 19, 23, 24, 25, 26, 27}) EXPECT_EQ(d.Sections[n].Data, nullptr) << n;
}

// The engine reads the number of elements and of content tokens from the
// descriptor, not from the sections: both must follow the file's sections,
// and a file that does not load must leave neither behind.
TEST(LgcSections, TheDescriptorKeepsTheCountsOfElementsAndTokens) {
  LgcSandbox box;
  ASSERT_EQ(
      box.Load(BuildText(std::string(kMinimal) + "element list - - (item+)\nelement item - O (#PCDATA | list)*\n")), 0);
  const LgcDescriptor& d = box.Descriptor();
  EXPECT_GT(d.ElementCount, 0);
  EXPECT_EQ(d.ElementCount, d.Sections[kLgcElements].Count);
  EXPECT_EQ(LgcElementCount(), d.ElementCount);
  EXPECT_GT(d.ContentTokenCount, 0);
  EXPECT_EQ(d.ContentTokenCount, d.Sections[kLgcContentTokens].Count);
  // A three-byte file fails, and the failed load must reset both counts to 0 rather than keep the
  // previous file's counts.
  ASSERT_EQ(box.Load(std::vector<uint8_t>{1, 2, 3}), 302);
  EXPECT_EQ(d.ElementCount, 0);
  EXPECT_EQ(d.ContentTokenCount, 0);
}

}  // namespace
}  // namespace sg2prs::testing_lgc
