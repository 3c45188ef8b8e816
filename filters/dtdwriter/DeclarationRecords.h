#pragma once
// The records that entity, notation, attribute-list and comment declarations
// are assembled into. Each holds everything its writer reads; the numeric
// fields keep the values the source gave, and the writer refuses those it has
// no text for.

#include <cstdint>
#include <memory>
#include <vector>

#include "DeclarationComments.h"
#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd {

// EntityRecord::type.
enum EntityType : std::uint16_t {
  kEntityTypeNone = 0,
  kExternalCdata = 1,
  kExternalSdata = 2,
  kExternalNdata = 3,
  kExternalSubdoc = 4,
  kInternalText = 5,
  kInternalCdata = 6,
  kInternalSdata = 7,
  kInternalPi = 8,
};

// AttributeDefRecord::declaredValue: 0 none; 1 CDATA, 2 NAME, 3 NAMES,
// 4 NMTOKEN, 5 NMTOKENS, 6 NUMBER, 7 NUMBERS, 8 NUTOKEN, 9 NUTOKENS, 10 ENTITY,
// 11 ENTITIES, 12 ID, 13 IDREF, 14 IDREFS, 15 NOTATION, 16 a name token group.
enum DeclaredValue : std::uint16_t {
  kDeclaredNone = 0,
  kDeclaredCdata = 1,
  kDeclaredNotation = 15,
  kDeclaredNameTokenGroup = 16,
};

// AttributeDefRecord::defaultKind: 0 a plain default value, else a keyword.
enum DefaultKind : std::uint16_t {
  kDefaultValue = 0,
  kDefaultFixed = 17,
  kDefaultRequired = 18,
  kDefaultImplied = 19,
  kDefaultCurrent = 20,
  kDefaultConref = 21,
};

// A notation declaration, or the notation of a data entity (name only).
struct ExternalIdRecord {
  OwnedString name;
  OwnedString publicId;
  OwnedString systemId;
  bool hasPublicId = false;
  bool hasSystemId = false;
  DeclarationComments comments;
};

struct DataAttributeRecord {
  OwnedString name;
  StringList values;
};

struct EntityRecord {
  // "#DEFAULT" for the default entity.
  OwnedString name;
  OwnedString text;
  OwnedString publicId;
  OwnedString systemId;
  std::unique_ptr<ExternalIdRecord> notation;
  std::vector<std::unique_ptr<DataAttributeRecord>> dataAttributes;
  std::uint16_t type = kEntityTypeNone;
  bool hasText = false;
  bool hasPublicId = false;
  bool hasSystemId = false;
  bool isParameter = false;
  DeclarationComments comments;
};

struct AttributeDefRecord {
  OwnedString name;
  // The members of a NOTATION or name token group.
  StringList groupTokens;
  // The tokens of the default value.
  StringList defaultTokens;
  std::uint16_t declaredValue = kDeclaredNone;
  std::uint16_t defaultKind = kDefaultValue;
  DeclarationComments comments;
};

struct AttlistRecord {
  // The associated element types, or notations with notationAssociation.
  StringList names;
  std::vector<std::unique_ptr<AttributeDefRecord>> definitions;
  bool notationAssociation = false;
  DeclarationComments comments;
};

struct CommentDeclRecord {
  DeclarationComments comments;
};

}  // namespace vx::dtd
