// The entity and notation declarations of a run, found by kind and name. The
// table owns every declaration and every key block; a declaration's name
// points into its key block.
#pragma once

#include <array>
#include <cstdint>

#include "Declarations.h"
#include "OrderedMap.h"

namespace vx::sgml {

class DeclTable {
 public:
  // Units of a name that take part in its key; the rest is ignored.
  static constexpr uint32_t kKeyNameUnits = 126;

  DeclTable() : map_(kUnitStringKeys) {}
  ~DeclTable() { Clear(); }
  DeclTable(const DeclTable&) = delete;
  DeclTable& operator=(const DeclTable&) = delete;

  // The declaration of that kind and name (folded through the table when
  // one is given), or null. A null name is the empty name.
  NamedDecl* Find(uint16_t kind, const char16_t* name, const uint16_t* fold);
  // Finds, or else makes an undefined one: an EntityDecl for kinds 1 to 4,
  // a NotationDecl for kind 5. Null for other kinds or without memory (the
  // table then unchanged).
  NamedDecl* FindOrCreate(uint16_t kind, const char16_t* name, const uint16_t* fold);
  // FindOrCreate, then marks it defined; null when it already was (the
  // first definition wins).
  NamedDecl* Define(uint16_t kind, const char16_t* name, const uint16_t* fold);
  // Deletes every declaration and key block.
  void Clear();

  uint32_t Count() const { return count_; }

 private:
  // Writes the key into key_ and returns the name units it holds.
  uint32_t MakeKey(uint16_t kind, const char16_t* name, const uint16_t* fold);

  static constexpr uint16_t kKindBias = 12345;

  OrderedMap map_;
  char16_t key_[kKeyNameUnits + 2] = {};
  // Keys are made at every entity reference: the folds of the units below
  // 256 through the table last given are looked up once.
  static constexpr uint16_t kLatinUnits = 256;
  const uint16_t* latinFoldTable_ = nullptr;
  std::array<char16_t, kLatinUnits> latinFolds_{};
  uint32_t count_ = 0;
};

}  // namespace vx::sgml
