// The event record's slots and the one list of codes.

#include <gtest/gtest.h>

#include <string>

#include "EventCodes.h"
#include "EventRecord.h"

namespace vx {
namespace {

// SetSlotLow16 replaces only the low 16 bits, so the upper 48 bits set beforehand must come
// through unchanged.
TEST(EventRecord, SixteenBitSlotsIgnoreTheirHighBits) {
  EventRecord record{};
  record.Args[0] = 0xDEADBEEF00000000u;
  SetSlotLow16(record.Args[0], 0x0102);
  EXPECT_EQ(record.Args[0], 0xDEADBEEF00000102u);  // the writer keeps the high bits
  for (const EventCodeInfo& info : kEventCodes) {
    // Only the Value and CountedText shapes carry a 16-bit number; every other entry of
    // kEventCodes is skipped.
    if (info.shape != EventShape::Value && info.shape != EventShape::CountedText) continue;
    // A value event's value, a counted text's count: the low 16 bits only.
    const std::size_t slot = info.shape == EventShape::Value ? 0 : 1;
    record.Code = info.code;
    // The low 16 bits hold 17 and everything above is set, so SlotLow16 must mask the rest away
    // for every such code.
    record.Args[slot] = 0xFFFFFFFFABCD0000u | 17u;
    EXPECT_EQ(SlotLow16(record.Args[slot]), 17u) << info.name;
  }
  // Setting bit 32 alone makes the slot differ from StreamKindInput, so the stream-kind slot is
  // not masked to 16 bits.
  record.Args[0] = StreamKindInput | (std::uintptr_t{1} << 32);
  EXPECT_NE(record.Args[0], StreamKindInput) << "a stream kind is compared whole";
}

TEST(EventCodes, NamesShapesAndClasses) {
  const struct {
    std::uint16_t code;
    const char* name;
    EventShape shape;
    std::uint16_t slots;
  } cases[] = {
      {0x0005, "OpenEntity", EventShape::EntityRequest, 5}, {0x0007, "StreamOpened", EventShape::StreamOpened, 3},
      {0x0008, "ReadText", EventShape::TextRequest, 4},     {0x001A, "EndOfData", EventShape::None, 0},
      {0x1019, "TextOut", EventShape::CountedText, 2},      {0x5018, "TextData", EventShape::StreamReply, 2},
      {0x200C, "FatalErrorMessage", EventShape::String, 1}, {0x3118, "ShortrefMapping", EventShape::TwoStrings, 2},
      {0x4051, "SeqGroup", EventShape::Value, 1},           {0x1145, "CommentText", EventShape::CountedText, 2},
      {0x00D1, "AttlistDeclEnd", EventShape::None, 0},
  };
  // Each code must be found, carry the listed name and shape, and the shape must give the listed
  // argument count, e.g. EntityRequest 5, None 0.
  for (const auto& c : cases) {
    const EventCodeInfo* info = FindEventCode(c.code);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(std::string(info->name), c.name);
    EXPECT_EQ(info->shape, c.shape) << c.name;
    EXPECT_EQ(ShapeSlots(info->shape), c.slots) << c.name;
  }
  EXPECT_EQ(EventCode::OpenEntity, 0x0005);
  EXPECT_EQ(EventClass(EventCode::DataAttributeCount), 4u);
  // 0x0006 lies between the listed 0x0005 and 0x0007 but is not a code, so the name lookup gives
  // null, as it does for 0xFFFF.
  EXPECT_EQ(EventCodeName(0x0006), nullptr);
  EXPECT_EQ(EventCodeName(0xFFFF), nullptr);
}

}  // namespace
}  // namespace vx
