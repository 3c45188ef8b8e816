// Attribute definitions as a declaration keeps them: notations hold the list
// of their attribute definition list declaration, to check the data
// attributes that entity declarations give for them.
#pragma once

#include <cstdint>
#include <memory>

#include "Declarations.h"

namespace vx::sgml {

class ValueList;

struct AttributeDef : Decl {
  std::unique_ptr<char16_t[]> name;
  // The members of a name token or notation group.
  std::unique_ptr<std::unique_ptr<char16_t[]>[]> tokens;
  uint32_t tokenCount = 0;
  uint16_t declaredValue = 0;  // the kind, 1 to 16
  // The tokens of the default value.
  std::unique_ptr<std::unique_ptr<char16_t[]>[]> defaults;
  uint32_t defaultCount = 0;
  uint16_t defaultLength = 0;  // units of the first default token
  uint16_t defaultKind = 0;

  // Takes its strings over from a definition's node: the first child the
  // name; the second the declared value (its type) and group tokens (its
  // children); the third the default kind and tokens. A missing child
  // leaves its fields empty. False when memory runs out.
  bool Build(ValueList& node);
};

// Shared by the notations it is given to, each holding one reference; the
// last release deletes it. Made with new.
struct AttributeList : Decl {
  std::unique_ptr<AttributeDef[]> defs;
  uint32_t count = 0;
  uint32_t references = 0;

  // Replaces the definitions by one per child of the node. False when
  // memory runs out (the list is then empty).
  bool Build(ValueList& node);

  // The index of the last definition with this name (compared through the
  // fold table), or -1.
  int FindByName(const char16_t* name, const uint16_t* fold) const;
  // The index of the last definition whose group holds the value, compared
  // through entityFold for ENTITY and ENTITIES, generalFold otherwise; -1.
  int FindByToken(const char16_t* value, const uint16_t* entityFold, const uint16_t* generalFold) const;

  void AddRef() { ++references; }
  // Deletes the list when no reference is left.
  void Release();
};

}  // namespace vx::sgml
