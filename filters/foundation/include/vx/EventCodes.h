/* The codes of the event record (vx/EventRecord.h): host commands, requests
 * and replies, messages, and DTD events. VX_EVENT_CODES is the one list of
 * them: each row X(name, code, shape) gives the constant vxEvent<name> of
 * enum vxEventCode (vxEventStartParse, vxEventOpenMainInput, ...).
 *
 * The class of a code is its top four bits (code >> 12); for the DTD events
 * and the messages it is the shape of their arguments. The shapes:
 *   None           no arguments
 *   CountedText    Args[0] 16-bit units, Args[1] their count (16-bit)
 *   String         Args[0] 16-bit units ending with a 0 unit
 *   TwoStrings     Args[0], Args[1] two such strings
 *   Value          Args[0] a 16-bit value
 *   StreamReply    Args[0] the units delivered, Args[1] 1 when no more text comes
 * and those of the control codes:
 *   StreamKind     Args[0] the kind of stream asked for (vxStreamKindInput, ...)
 *   EntityRequest  Args[0] vxStreamKindInput, Args[1] the entity class
 *                  (vxEntityClassParameter, ...), Args[2] the entity's name,
 *                  Args[3] its public and Args[4] its system identifier (each
 *                  a string or null)
 *   StreamOpened   Args[0] the kind (a whole slot), Args[1] the stream,
 *                  Args[2] an input's name for messages (a string or null)
 *   TextRequest    Args[0] the input, Args[1] the read tag, Args[2] where the
 *                  text goes, Args[3] how many units it may take
 *   RecordRequest  Args[0] the input, Args[1] the read tag
 *   StreamClose    Args[0] the stream to close
 * The messages carry their text in Args[0]; the DTD parser's carry in Args[1]
 * where they were raised (vx/SgmlMessageLocation.h). */
#ifndef VX_EVENTCODES_H
#define VX_EVENTCODES_H

/* clang-format off */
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
/* clang-format on */

enum vxEventCode {
#define VX_EVENT_CODE_ENUMERATOR(name, code, shape) vxEvent##name = code,
  VX_EVENT_CODES(VX_EVENT_CODE_ENUMERATOR)
#undef VX_EVENT_CODE_ENUMERATOR
};

#endif
