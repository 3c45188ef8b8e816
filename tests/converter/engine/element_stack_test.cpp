// Opening elements, placing bit-sets, occurrence marks and the inclusion search.

#include "converter/engine/element_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/journal.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/converter/engine/engine_snapshot.h"
#include "tests/converter/engine/journal_driver.h"

namespace sg2prs {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Element 5 has three tokens and two occurrence entries; the document level
// lists nothing.
constexpr const char* kSmallDtd =
    "doctype x\n"
    "element (a|b|c) - O (#PCDATA)\n"
    "element x - - (a, b, a)\n";

using OpenElementTest = EngineTest;

TEST_F(OpenElementTest, GoldenStartAndPopRecords) {
  Open(kSmallDtd);
  ASSERT_EQ(Id("x"), 5);
  EXPECT_EQ(GetJournalPosition(), 0u);  // the document level writes nothing
  ASSERT_TRUE(OpenElement(5));
  EXPECT_EQ(JournalBytes(), (Bytes{0xB2, 0xBA, 0x00, 0x00, 0xBA, 0xA7, 0x01, 0x00, 0x01, 0xA7,
                                   0x84, 0x01, 0x00, 0x84, 0xB0, 0xA1, 0x05, 0x00, 0x00, 0xA1}));
  E().Stack[1].TagNumber = 0x0A0B0C0D;
  std::uint64_t before = GetJournalPosition();
  PopOpenElement();
  SyncLevelAfterPop();
  JournalElementPop();
  EXPECT_EQ(JournalBytes(before), (Bytes{0xB3, 0xC0, 0xB1,                          // pop, state, level down
                                         0xC0,                                      // parent's state
                                         0xB2, 0xA4, 0x00, 0xA4,                    // onto the entry, token index
                                         0xA7, 0x01, 0x00, 0x01, 0xA7,              // token set
                                         0x83, 0x01, 0x00, 0x00, 0x01, 0x00, 0x83,  // occurrence set
                                         0xBA, 0x00, 0x00, 0xBA, 0xB3,              // saved index, back down
                                         0xA2, 0x05, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0xA2}));
}

// One case of placing a set: the entries below the new one (element id and
// handle), the family and size, and where the set goes (or that it fails).
struct PlacementCase {
  const char* what;
  BitSetFamily family;
  std::vector<std::pair<std::uint16_t, BitSetHandle>> below;  // from entry 1 upwards
  std::uint32_t size;
  bool placed;
  BitSetHandle expected;
};

TEST_F(OpenElementTest, PlacementTable) {
  constexpr auto A = BitSetFamily::Token, B = BitSetFamily::Occurrence;
  const PlacementCase cases[] = {
      {"exact fit at 2000", A, {{5, {990, 0, 1000}}}, 10, true, {10, 0, 1990}},
      {"one byte over", A, {{5, {990, 0, 1000}}}, 11, true, {11, 1, 0}},
      {"no fit in pool 9", A, {{5, {4, 9, 1995}}}, 2, false, {}},
      {"over 2000 bytes", B, {}, 2001, false, {}},
      {"size 0 is one byte", A, {{5, {3, 2, 7}}}, 0, true, {1, 2, 10}},
      {"past a pseudo element", A, {{5, {3, 2, 7}}, {kPcdataElement, {50, 7, 7}}}, 1, true, {1, 2, 10}},
      {"past a real element with no set", B, {{5, {10, 0, 0}}, {5, {0, 3, 500}}}, 4, true, {4, 0, 10}},
      {"past the any element", B, {{5, {10, 0, 0}}, {kAnyElement, {20, 5, 100}}}, 4, true, {4, 0, 10}},
      {"no live set", B, {{5, {0, 4, 40}}, {3, {0, 6, 6}}}, 4, true, {4, 0, 0}},
  };
  Open(kSmallDtd);
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    int depth = 1;
    for (auto [element, handle] : c.below) {
      OpenElementEntry& entry = E().Stack[depth++];
      entry = OpenElementEntry{};
      entry.Element = element;
      (c.family == A ? entry.TokenSet : entry.OccurrenceSet) = handle;
    }
    E().Depth = std::int16_t(depth);
    BitSetHandle& result = c.family == A ? E().Stack[depth].TokenSet : E().Stack[depth].OccurrenceSet;
    result = BitSetHandle{77, 7, 77};
    const bool placed = c.family == A ? AllocTokenBitset(c.size) : AllocOccurrenceBitset(c.size);
    if (!c.placed) {
      EXPECT_FALSE(placed);
      EXPECT_EQ(result.Size, 77);  // the handle is written only on success
      continue;
    }
    ASSERT_TRUE(placed);
    EXPECT_EQ(result.Size, c.expected.Size);
    EXPECT_EQ(result.Pool, c.expected.Pool);
    EXPECT_EQ(result.Offset, c.expected.Offset);
    const std::uint8_t* bytes = BitSetBytes(c.family, result);
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < result.Size; ++i) EXPECT_EQ(bytes[i], 0);
  }
  E().Depth = 0;
}

TEST_F(OpenElementTest, FailedPlacementLeavesNothing) {
  // A list of 16,001 entries needs 2,001 bytes: no pool holds that.
  std::string list = "raw body 22";
  for (int i = 0; i < 16001; ++i) list += " 0200";
  lgcbuild::LgcImage image =
      lgcbuild::Build(lgcbuild::ParseDescription(std::string(kSmallDtd) + "element huge - - (a)\n" + list));
  const std::size_t huge = image.layout.ElementRecord(image.layout.Id("huge"));
  image.PutU16(huge + lgcbuild::element_field::kOccurrenceCount, 16001);
  image.PutU16(huge + lgcbuild::element_field::kFirstOccurrence, 0);
  ASSERT_TRUE(OpenOn(image));
  ASSERT_TRUE(OpenElement(5));
  EngineSnapshot before = EngineSnapshot::Take();
  Bytes journal = JournalBytes();
  E().StateBits = kStateTagInProgress | kStateWrapped;
  EXPECT_FALSE(OpenElement(Id("huge")));
  EXPECT_EQ(E().StateBits, kStateWrapped);
  EXPECT_EQ(JournalBytes(), journal);
  EngineSnapshot after = EngineSnapshot::Take();
  EXPECT_EQ(after, before) << DescribeDifferences(before, after);
  EXPECT_EQ(CurrentStreamBuffer()->HighTop, CurrentStreamBuffer()->DataSize);
  EXPECT_FALSE(E().EngineFailed);
}

TEST_F(OpenElementTest, RefusedPoolFailsTheEngine) {
  Open(kSmallDtd);
  // Opening 5 needs the first occurrence pool.
  Bytes journal = JournalBytes();
  platform::FailAllocations(1);
  EXPECT_FALSE(OpenElement(5));
  platform::FailAllocations(0);
  EXPECT_TRUE(E().EngineFailed);
  EXPECT_EQ(E().Depth, 0);
  EXPECT_EQ(JournalBytes(), journal);
}

TEST_F(OpenElementTest, UndeclaredElementOpensNothing) {
  Open(kSmallDtd);
  EXPECT_FALSE(OpenElement(kUndeclaredElement));
  EXPECT_EQ(E().Depth, 0);
  EXPECT_EQ(GetJournalPosition(), 0u);
}

TEST_F(OpenElementTest, DepthLimit) {
  Open("element a - O (a?)\n");
  ASSERT_EQ(Id("a"), 2);
  for (int i = 1; i <= kMaxDepth; ++i) ASSERT_TRUE(OpenElement(2)) << i;
  EXPECT_EQ(E().Depth, kMaxDepth);
  E().TagCount = 1234;
  E().StateBits = kStateTagInProgress;
  std::uint64_t position = GetJournalPosition();
  EXPECT_FALSE(OpenElement(2));
  EXPECT_EQ(E().Depth, kMaxDepth);
  EXPECT_EQ(GetJournalPosition(), position);
  EXPECT_EQ(E().StateBits, kStateOverflow);
  EXPECT_EQ(E().OverflowTag, 1234u);
  E().TagCount = 2000;  // a later refusal keeps the first overflow tag
  EXPECT_FALSE(OpenElement(kPcdataElement));
  EXPECT_EQ(E().OverflowTag, 1234u);

  // Data can put a pseudo element at 500: a no-op end record there names the
  // guard slot above the top, and its rewind touches that slot only.
  E().StateBits = 0;
  JournalDriver::Pop();
  ASSERT_TRUE(OpenElement(kPcdataElement));
  ASSERT_EQ(E().Depth, kMaxDepth);
  position = GetJournalPosition();
  EngineSnapshot before = EngineSnapshot::Take();
  std::vector<OpenElementEntry> stack(E().Stack, E().Stack + kMaxDepth + 1);
  E().StateBits |= kStateNoOp;
  JournalElementPop();
  E().StateBits &= ~kStateNoOp;
  EXPECT_TRUE(RewindJournal(position));
  DiscardJournalRedo();
  EngineSnapshot after = EngineSnapshot::Take();
  EXPECT_EQ(after, before) << DescribeDifferences(before, after);
  EXPECT_EQ(std::memcmp(stack.data(), E().Stack, stack.size() * sizeof(OpenElementEntry)), 0);
}

TEST_F(OpenElementTest, FindInclusionLevel) {
  Open(
      "element outer - - (inner) +(x) -(y)\n"
      "element inner - - (x) +(y) -(x|y)\n"
      "element (x|y) - - (#PCDATA)\n"
      "element z - - (#PCDATA) -(z)\n");
  ASSERT_EQ(Id("x"), 4);
  ASSERT_EQ(Id("z"), 6);
  EXPECT_EQ(FindInclusionLevel(4), 0);  // nothing open lists it
  ASSERT_TRUE(OpenElement(2));
  ASSERT_TRUE(OpenElement(3));
  EXPECT_EQ(FindInclusionLevel(4), 1);  // the outer inclusion beats the inner exclusion
  EXPECT_EQ(FindInclusionLevel(5), 2);  // its own inclusion beats its own exclusion
  EXPECT_EQ(FindInclusionLevel(2), 0);
  ASSERT_TRUE(OpenElement(6));
  EXPECT_EQ(FindInclusionLevel(6), -1);      // excluded only
  ASSERT_TRUE(OpenElement(kPcdataElement));  // special entries are skipped
  EXPECT_EQ(FindInclusionLevel(6), -1);
  EXPECT_EQ(FindInclusionLevel(4), 1);
}

// 600 real elements in three nested groups of 200; big lists them all.
std::string ListingDtd() {
  std::string groups, names;
  for (int g = 0; g < 3; ++g) {
    groups += g ? ", (" : "(";
    for (int i = 1; i <= 200; ++i) groups += (i > 1 ? "|e" : "e") + std::to_string(g * 200 + i);
    groups += ")*";
  }
  for (int i = 1; i <= 600; ++i) names += (i > 1 ? "|e" : "e") + std::to_string(i);
  return "element big - - (" + groups + ")\nelement (" + names + ") - O (#PCDATA)\n";
}

TEST_F(OpenElementTest, OccurrenceMarks) {
  Open(ListingDtd());
  const std::uint16_t big = Id("big"), first = Id("e1");  // e1 is at list position 0
  ASSERT_TRUE(OpenElement(big));
  const BitSetHandle list = E().Stack[1].OccurrenceSet;
  EXPECT_EQ(list.Size, 75);
  auto child = [&](int position) {
    EXPECT_TRUE(OpenElement(std::uint16_t(first + position)));
    std::uint8_t flags = E().Stack[E().Depth].Flags;
    JournalDriver::Pop();
    return (flags & kEntryFirstOccurrence) != 0;
  };
  EXPECT_TRUE(child(10));
  EXPECT_FALSE(child(10));  // the same child twice: marked the first time only
  EXPECT_TRUE(child(11));
  JournalDriver::Pop();
  ASSERT_TRUE(OpenElement(big));  // a new parent marks again
  EXPECT_TRUE(child(10));

  // Inside the any element a child marks its grandparent.
  ASSERT_TRUE(OpenElement(kAnyElement));
  EXPECT_TRUE(child(12));
  EXPECT_TRUE(IsOccurrenceBitSet(E().Stack[1].OccurrenceSet, 12));
  EXPECT_FALSE(child(12));
  JournalDriver::Pop();

  // Marks at list positions 5, 300 and 550, each rewound: exactly that bit
  // comes off again.
  for (std::uint32_t p : {5u, 300u, 550u}) {
    SCOPED_TRACE(p);
    const BitSetHandle& set = E().Stack[1].OccurrenceSet;
    Bytes before(BitSetBytes(BitSetFamily::Occurrence, set), BitSetBytes(BitSetFamily::Occurrence, set) + set.Size);
    std::uint64_t mark = GetJournalPosition();
    ASSERT_TRUE(OpenElement(std::uint16_t(first + p)));
    EXPECT_TRUE(IsOccurrenceBitSet(set, p));
    EXPECT_TRUE(RewindJournal(mark));
    DiscardJournalRedo();
    Bytes after(BitSetBytes(BitSetFamily::Occurrence, set), BitSetBytes(BitSetFamily::Occurrence, set) + set.Size);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(IsOccurrenceBitSet(set, p));
  }
}

TEST_F(OpenElementTest, BitOperationsStayInsideTheSet) {
  Open(kSmallDtd);
  ASSERT_TRUE(OpenElement(kAnyElement));  // no tokens: a one-byte set
  const BitSetHandle h = E().Stack[1].TokenSet;
  ASSERT_EQ(h.Size, 1);
  const std::uint8_t* bytes = BitSetBytes(BitSetFamily::Token, h);
  std::uint8_t next = bytes[1];
  for (std::uint32_t k : {8u, 9u, 255u, 70000u}) {
    SetTokenBit(h, k);
    EXPECT_TRUE(IsTokenBitClear(h, k));
    EXPECT_FALSE(IsTokenBitSet(h, k));
    EXPECT_FALSE(SetOccurrenceBit(h, k));
  }
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], next);
  SetTokenBit(h, 7);
  EXPECT_TRUE(IsTokenBitSet(h, 7));
  EXPECT_TRUE(AnyTokenBitSet(h));
  ClearTokenSet(h);
  EXPECT_TRUE(AllTokenBitsClear(h));
  // A handle outside the pools reads as clear and writes nothing.
  const BitSetHandle outside[] = {{10, 10, 0}, {10, 0, 1995}, {1, 9, 0}};
  for (const BitSetHandle& o : outside) {
    SetTokenBit(o, 0);
    EXPECT_FALSE(IsTokenBitSet(o, 0));
    EXPECT_EQ(BitSetBytes(BitSetFamily::Token, o), nullptr);
  }
}

// The reload after a change of the top's token index, which skips the
// search below the top where the top is not special, loads what the full
// load loads, for every kind of top. Neither changes an entry, so neither
// moves the changed depth's mark.
TEST_F(OpenElementTest, TheQuickReloadLoadsWhatTheFullLoadLoads) {
  Open(kSmallDtd);
  struct TopCase {
    const char* what;
    std::vector<std::uint16_t> stack;  // the elements from entry 1 upwards
    std::uint8_t topIndex;
  };
  const TopCase cases[] = {
      {"the document level", {}, 0},
      {"an element at its first token", {5}, 0},
      {"an element at its last token", {5}, 2},
      {"an element past its tokens", {5}, 3},
      {"an element without tokens", {5, kAnyElement}, 0},
      {"a pseudo element, read through", {5, kPcdataElement}, 1},
      {"an undeclared element", {5, kUndeclaredElement}, 0},
  };
  for (const TopCase& c : cases) {
    SCOPED_TRACE(c.what);
    E().Depth = std::int16_t(c.stack.size());
    for (std::size_t i = 0; i < c.stack.size(); ++i) {
      E().Stack[i + 1].Element = c.stack[i];
      E().Stack[i + 1].TokenIndex = 1;
    }
    E().Stack[E().Depth].TokenIndex = c.topIndex;
    E().ChangedLowWater = 40;
    LoadTopElementRecord();
    const int top = E().Top;
    const LgcElementRecord* record = E().TopRecord;
    const ContentToken token = E().CurrentToken;
    EXPECT_EQ(E().ChangedLowWater, 40);
    E().Top = -1;
    E().TopRecord = nullptr;
    E().CurrentToken = {7, 7, 7};
    ReloadTopElementRecord();
    EXPECT_EQ(E().Top, top);
    EXPECT_EQ(E().TopRecord, record);
    EXPECT_EQ(E().CurrentToken.Element, token.Element);
    EXPECT_EQ(E().CurrentToken.TokenFlags, token.TokenFlags);
    EXPECT_EQ(E().ChangedLowWater, 40);
  }
}

// Which ids have no element record, with the file loaded and without one:
// the document level, the any element and an undeclared name never count.
TEST_F(OpenElementTest, SpecialIdsAreThoseWithoutARecord) {
  Open(kSmallDtd);
  const std::uint16_t count = LgcElementCount();
  ASSERT_EQ(count, 6);
  struct IdCase {
    std::uint16_t id;
    bool loaded, none;  // special with the file, and with no file
  };
  const IdCase cases[] = {
      {kDocumentElement, false, false},
      {kAnyElement, false, false},
      {2, false, true},
      {5, false, true},
      {count, true, true},
      {kUndeclaredElement, false, false},
      {kPcdataAlias, true, true},
      {kPcdataElement, true, true},
      {65535, true, true},
  };
  for (const IdCase& c : cases) EXPECT_EQ(IsSpecialElementId(c.id), c.loaded) << c.id;
  LgcDescriptor* const loaded = Lgc;
  Lgc = nullptr;
  for (const IdCase& c : cases) EXPECT_EQ(IsSpecialElementId(c.id), c.none) << c.id << " with no file";
  Lgc = loaded;
}

}  // namespace

}  // namespace sg2prs
