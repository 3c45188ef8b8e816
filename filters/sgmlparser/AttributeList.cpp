/*
 * Turns the value nodes of an attribute definition list into owned definitions and answers lookups
 * on them. AttributeList::Build makes one AttributeDef per child node. Each takes over the texts
 * of its name, group and default nodes through TakeChildTexts, leaving those nodes without text.
 * Name and token lookups compare through the fold tables given and scan from the last definition,
 * so a later duplicate wins. Release counts holders down and deletes the list with the last one.
 */
#include "AttributeList.h"

#include <new>

#include "ValueList.h"
#include "WideText.h"

namespace vx::sgml {
namespace {

using OwnedStrings = std::unique_ptr<std::unique_ptr<char16_t[]>[]>;

// Takes the texts of the node's children over, in order.
bool TakeChildTexts(ValueList& node, OwnedStrings& strings, uint32_t& count) {
  count = 0;
  strings.reset();
  if (node.Count() == 0) return true;
  // One owned string per child, each moved out of its child in order.
  strings.reset(new (std::nothrow) std::unique_ptr<char16_t[]>[node.Count()]);
  if (!strings) return false;
  for (ValueList* child = node.First(); child; child = child->Next()) strings[count++] = child->TakeText();
  return true;
}

bool HasToken(const AttributeDef& def, const char16_t* value, const uint16_t* fold) {
  for (uint32_t i = 0; i < def.tokenCount; ++i) {
    if (def.tokens[i] && CompareFolded(def.tokens[i].get(), value, fold) == 0) return true;
  }
  return false;
}

// Declared values whose tokens are entity names.
constexpr uint16_t kEntityValue = 10;
constexpr uint16_t kEntitiesValue = 11;

}  // namespace

bool AttributeDef::Build(ValueList& node) {
  ValueList* nameNode = node.First();
  if (!nameNode) return true;
  name = nameNode->TakeText();
  ValueList* declared = nameNode->Next();
  if (!declared) return true;
  declaredValue = declared->Type();
  if (!TakeChildTexts(*declared, tokens, tokenCount)) return false;
  ValueList* byDefault = declared->Next();
  if (!byDefault) return true;
  defaultKind = byDefault->Type();
  if (byDefault->First()) defaultLength = byDefault->First()->Length();
  return TakeChildTexts(*byDefault, defaults, defaultCount);
}

bool AttributeList::Build(ValueList& node) {
  defs.reset();
  count = 0;
  if (node.Count() == 0) return true;
  std::unique_ptr<AttributeDef[]> fresh(new (std::nothrow) AttributeDef[node.Count()]);
  if (!fresh) return false;
  uint32_t built = 0;
  for (ValueList* child = node.First(); child; child = child->Next()) {
    // On failure fresh frees what was built, and defs stays empty from the reset above.
    if (!fresh[built++].Build(*child)) return false;
  }
  defs = std::move(fresh);
  count = built;
  return true;
}

int AttributeList::FindByName(const char16_t* name, const uint16_t* fold) const {
  if (!name) return -1;
  for (uint32_t i = count; i-- > 0;) {
    if (defs[i].name && CompareFolded(defs[i].name.get(), name, fold) == 0) return static_cast<int>(i);
  }
  return -1;
}

int AttributeList::FindByToken(const char16_t* value, const uint16_t* entityFold, const uint16_t* generalFold) const {
  if (!value) return -1;
  for (uint32_t i = count; i-- > 0;) {
    const uint16_t kind = defs[i].declaredValue;
    // ENTITY and ENTITIES groups compare as entity names; every other kind compares as general
    // names.
    const uint16_t* fold = kind == kEntityValue || kind == kEntitiesValue ? entityFold : generalFold;
    if (HasToken(defs[i], value, fold)) return static_cast<int>(i);
  }
  return -1;
}

void AttributeList::Release() {
  // A count of 0 or 1 deletes the list, so a list never given to a holder is freed here too.
  if (references > 1)
    --references;
  else
    delete this;
}

}  // namespace vx::sgml
