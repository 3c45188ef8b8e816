// What the DTD parser remembers of entity and notation declarations: enough
// to read a parameter entity's text, to open the external subset and to check
// the data attributes of entities against their notation.
#pragma once

#include <cstdint>
#include <memory>

namespace vx::sgml {

class ValueList;
struct AttributeList;
struct InputSource;

// Declaration kinds, also the first unit of a declaration's key.
inline constexpr uint16_t kDefaultEntity = 1;
inline constexpr uint16_t kParameterEntity = 2;
inline constexpr uint16_t kGeneralEntity = 3;
inline constexpr uint16_t kExternalSubset = 4;
inline constexpr uint16_t kNotation = 5;

struct Decl {
  virtual ~Decl() = default;
};

struct NamedDecl : Decl {
  const char16_t* name = nullptr;  // the name as written, in the table's key block
  uint16_t kind = 0;
  uint16_t defined = 0;
};

struct NotationDecl : NamedDecl {
  std::unique_ptr<char16_t[]> publicId;
  std::unique_ptr<char16_t[]> systemId;
  AttributeList* attributes = nullptr;  // one reference held

  // Releases the attribute list.
  ~NotationDecl() override;

  // Takes the identifiers over from an external identifier's node (public
  // from its first child, system from its second), replacing its own.
  void Fill(ValueList& node);
  // Gives the notation the list when it has none yet (one reference more);
  // false when it keeps the one it had.
  bool TakeAttributes(AttributeList* list);
};

// Entity types.
inline constexpr uint16_t kTextEntity = 0;
inline constexpr uint16_t kExternalTextEntity = 4;

struct EntityDecl : NamedDecl {
  uint16_t entityType = kTextEntity;
  uint16_t textLength = 0;
  std::unique_ptr<char16_t[]> text;
  std::unique_ptr<char16_t[]> publicId;
  std::unique_ptr<char16_t[]> systemId;
  std::unique_ptr<char16_t[]> notationName;

  // Takes the strings over from the entity's node: an internal entity's
  // text and type, or an external entity's identifiers (the first child,
  // public then system), its type and notation name (the second child and
  // its first child). Missing children leave their fields empty.
  void Fill(ValueList& node);
  // An in-memory source over the text, named by the entity and already at
  // its end mark; null without text or memory. The source reads the text in
  // place, so the declaration must outlive it.
  std::unique_ptr<InputSource> OpenText() const;
};

}  // namespace vx::sgml
