#pragma once
// The one list of event codes. Every code is a row (name, code, shape) of
// VX_EVENT_CODES; the constants in EventCode and the table kEventCodes are
// expanded from it, and later users add their own columns by expanding it
// again. Nobody writes a second list.
//
// The class of a code is its top four bits; for DTD events and messages it is
// the argument shape. Control codes (host commands, requests, stream replies)
// carry the shape of their own arguments.

#include <cstddef>
#include <cstdint>

namespace vx {

enum class EventShape : std::uint8_t {
  None = 0,         // no arguments
  CountedText = 1,  // Args[0] units, Args[1] count
  String = 2,       // Args[0] zero-terminated units
  TwoStrings = 3,   // Args[0], Args[1]
  Value = 4,        // Args[0] 16-bit value
  StreamReply = 5,  // Args[0] units delivered, Args[1] end mark
  // Control codes only:
  StreamKind,     // Args[0] the kind of stream wanted
  EntityRequest,  // Args[0] kind, [1] entity class, [2] name, [3] public id, [4] system id
  StreamOpened,   // Args[0] kind (whole slot), [1] handle, [2] source name or null
  TextRequest,    // Args[0] input, [1] read tag, [2] free buffer, [3] free units
  RecordRequest,  // Args[0] input, [1] read tag
  StreamClose,    // Args[0] the stream to close
};

// Argument slots a shape fills.
constexpr std::uint16_t ShapeSlots(EventShape shape) noexcept {
  switch (shape) {
    case EventShape::None: return 0;
    case EventShape::CountedText: return 2;
    case EventShape::String: return 1;
    case EventShape::TwoStrings: return 2;
    case EventShape::Value: return 1;
    case EventShape::StreamReply: return 2;
    case EventShape::StreamKind: return 1;
    case EventShape::EntityRequest: return 5;
    case EventShape::StreamOpened: return 3;
    case EventShape::TextRequest: return 4;
    case EventShape::RecordRequest: return 2;
    case EventShape::StreamClose: return 1;
  }
  return 0;
}

constexpr std::uint16_t EventClass(std::uint16_t code) noexcept { return static_cast<std::uint16_t>(code >> 12); }

// clang-format off
#define VX_EVENT_CODES(X)                                              \
  /* Control codes: host commands, requests and replies. */           \
  X(NoEvent,                     0x0000, None)                        \
  X(StartParse,                  0x0001, None)                        \
  X(ParseDone,                   0x0002, None)                        \
  X(OpenMainInput,               0x0003, StreamKind)                  \
  X(OpenMainOutput,              0x0004, StreamKind)                  \
  X(OpenEntity,                  0x0005, EntityRequest)               \
  X(StreamOpened,                0x0007, StreamOpened)                \
  X(ReadText,                    0x0008, TextRequest)                 \
  X(ReadRecord,                  0x0009, RecordRequest)               \
  X(CloseInput,                  0x000A, StreamClose)                 \
  X(CloseOutput,                 0x000B, StreamClose)                 \
  X(EndOfData,                   0x001A, None)                        \
  X(TextOut,                     0x1019, CountedText)                 \
  X(TextData,                    0x5018, StreamReply)                 \
  /* Messages. */                                                     \
  X(FatalErrorMessage,           0x200C, String)                      \
  X(ErrorMessage,                0x200D, String)                      \
  X(WarningMessage,              0x200E, String)                      \
  /* Content models of element declarations. */                      \
  X(UnknownToken,                0x0020, None)                        \
  X(ContentCdata,                0x0021, None)                        \
  X(ContentPcdata,               0x0022, None)                        \
  X(ContentEmpty,                0x0023, None)                        \
  X(ContentRcdata,               0x0024, None)                        \
  X(ContentAny,                  0x0025, None)                        \
  X(ModelName,                   0x2026, String)                      \
  X(OccurPlus,                   0x0031, None)                        \
  X(OccurStar,                   0x0032, None)                        \
  X(OccurOpt,                    0x0033, None)                        \
  X(GroupUntyped,                0x4041, Value)                       \
  X(SeqGroup,                    0x4051, Value)                       \
  X(OrGroup,                     0x4052, Value)                       \
  X(AndGroup,                    0x4053, Value)                       \
  X(ElementDeclStart,            0x0063, None)                        \
  X(ElementTypeName,             0x2062, String)                      \
  X(ElementDeclEnd,              0x0064, None)                        \
  X(Minimization,                0x4066, Value)                       \
  X(ExclusionName,               0x2071, String)                      \
  X(ExclusionGroup,              0x4073, Value)                       \
  X(InclusionName,               0x2072, String)                      \
  X(InclusionGroup,              0x4074, Value)                       \
  /* Document type declaration. */                                    \
  X(DoctypeStart,                0x0081, None)                        \
  X(DoctypeName,                 0x2083, String)                      \
  X(DoctypeEnd,                  0x0084, None)                        \
  X(DoctypeExternalId,           0x0085, None)                        \
  X(DoctypePublicId,             0x2086, String)                      \
  X(DoctypeSystemId,             0x2087, String)                      \
  X(ExternalSubsetStart,         0x0088, None)                        \
  X(ExternalSubsetEnd,           0x0089, None)                        \
  X(ParameterEntityRef,          0x20CD, String)                      \
  X(ParameterEntityRefEnd,       0x20CE, String)                      \
  /* Entity declarations. */                                          \
  X(DefaultEntityDeclStart,      0x00B1, None)                        \
  X(GeneralEntityDeclStart,      0x20B3, String)                      \
  X(ParameterEntityDeclStart,    0x20B4, String)                      \
  X(EntityText,                  0x10B5, CountedText)                 \
  X(CdataEntityText,             0x10B6, CountedText)                 \
  X(SdataEntityText,             0x10B7, CountedText)                 \
  X(PiEntityText,                0x10B8, CountedText)                 \
  X(EntityPublicId,              0x20B9, String)                      \
  X(EntitySystemId,              0x20BA, String)                      \
  X(SubdocEntityType,            0x00BB, None)                        \
  X(CdataEntityType,             0x00BC, None)                        \
  X(NdataEntityType,             0x00BD, None)                        \
  X(SdataEntityType,             0x00BE, None)                        \
  X(EntityNotationName,          0x20C0, String)                      \
  X(DataAttributeName,           0x20C2, String)                      \
  X(DataAttributeValue,          0x10C4, CountedText)                 \
  X(DataAttributeValueCount,     0x40C3, Value)                       \
  X(DataAttributeCount,          0x40C1, Value)                       \
  X(EntityDeclEnd,               0x00B2, None)                        \
  /* Attribute definition list declarations. */                     \
  X(AttlistDeclStart,            0x00D0, None)                        \
  X(AttributeDefStart,           0x20D2, String)                      \
  X(DeclaredCdata,               0x00D4, None)                        \
  X(DeclaredName,                0x00D5, None)                        \
  X(DeclaredNames,               0x00D6, None)                        \
  X(DeclaredNumber,              0x00D7, None)                        \
  X(DeclaredNumbers,             0x00D8, None)                        \
  X(DeclaredNmtoken,             0x00D9, None)                        \
  X(DeclaredNmtokens,            0x00DA, None)                        \
  X(DeclaredNutoken,             0x00DB, None)                        \
  X(DeclaredNutokens,            0x00DC, None)                        \
  X(DeclaredEntity,              0x00DD, None)                        \
  X(DeclaredEntities,            0x00DE, None)                        \
  X(DeclaredId,                  0x00DF, None)                        \
  X(DeclaredIdref,               0x00E0, None)                        \
  X(DeclaredIdrefs,              0x00E1, None)                        \
  X(NotationGroupName,           0x20E4, String)                      \
  X(NotationGroup,               0x40E2, Value)                       \
  X(NameTokenGroupToken,         0x20E5, String)                      \
  X(NameTokenGroup,              0x40E3, Value)                       \
  X(DefaultRequired,             0x00E6, None)                        \
  X(DefaultCurrent,              0x00E7, None)                        \
  X(DefaultConref,               0x00E9, None)                        \
  X(DefaultImplied,              0x00EA, None)                        \
  X(DefaultValueToken,           0x20ED, String)                      \
  X(DefaultValueCount,           0x40EC, Value)                       \
  X(DefaultFixed,                0x00EB, None)                        \
  X(AttributeDefEnd,             0x00D3, None)                        \
  X(AttlistElementName,          0x20EE, String)                      \
  X(AttlistNotationName,         0x20EF, String)                      \
  X(AttlistDeclEnd,              0x00D1, None)                        \
  /* Notation declarations. */                                        \
  X(NotationDeclStart,           0x2102, String)                      \
  X(NotationPublicId,            0x2103, String)                      \
  X(NotationSystemId,            0x2104, String)                      \
  X(NotationDeclEnd,             0x0105, None)                        \
  /* Short reference mapping and use declarations. */                \
  X(ShortrefMapName,             0x2116, String)                      \
  X(ShortrefMapping,             0x3118, TwoStrings)                  \
  X(ShortrefMappingCount,        0x4117, Value)                       \
  X(ShortrefDeclEnd,             0x0119, None)                        \
  X(UsemapMapName,               0x212A, String)                      \
  X(UsemapElementName,           0x212B, String)                      \
  X(UsemapDeclEnd,               0x012C, None)                        \
  X(UsemapMapOnly,               0x213D, String)                      \
  /* Comments, titles and processing instructions. */                \
  X(CommentDeclStart,            0x0141, None)                        \
  X(CommentDeclEnd,              0x0142, None)                        \
  X(CommentStart,                0x0143, None)                        \
  X(CommentEnd,                  0x0144, None)                        \
  X(CommentText,                 0x1145, CountedText)                 \
  X(TitleText,                   0x201B, String)                      \
  X(CommentDeclTitleText,        0x201C, String)                      \
  X(ProcessingInstruction,       0x10F0, CountedText)                 \
  X(EntityProcessingInstruction, 0x10F1, CountedText)
// clang-format on

namespace EventCode {
#define VX_EVENT_CODE_CONSTANT(name, code, shape) inline constexpr std::uint16_t name = code;
VX_EVENT_CODES(VX_EVENT_CODE_CONSTANT)
#undef VX_EVENT_CODE_CONSTANT
}  // namespace EventCode

struct EventCodeInfo {
  std::uint16_t code;
  const char* name;
  EventShape shape;
};

inline constexpr EventCodeInfo kEventCodes[] = {
#define VX_EVENT_CODE_ROW(name, code, shape) {code, #name, EventShape::shape},
    VX_EVENT_CODES(VX_EVENT_CODE_ROW)
#undef VX_EVENT_CODE_ROW
};

inline constexpr std::size_t kEventCodeCount = sizeof(kEventCodes) / sizeof(kEventCodes[0]);

// Host commands, requests and stream replies, as opposed to messages and DTD
// events.
constexpr bool IsControlCode(std::uint16_t code) noexcept {
  return code <= EventCode::EndOfData || code == EventCode::TextOut || code == EventCode::TextData;
}

// The row of a code; null for a code not in the list.
constexpr const EventCodeInfo* FindEventCode(std::uint16_t code) noexcept {
  for (const EventCodeInfo& info : kEventCodes) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// The name of a code; null for a code not in the list.
constexpr const char* EventCodeName(std::uint16_t code) noexcept {
  const EventCodeInfo* info = FindEventCode(code);
  return info != nullptr ? info->name : nullptr;
}

}  // namespace vx
