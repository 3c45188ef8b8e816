/*
 * Keeps the entity and notation declarations in an ordered map keyed by unit strings. MakeKey
 * builds each lookup key in the one shared key_ buffer: the biased kind unit, up to kKeyNameUnits
 * name units (folded when a table is given) and a terminator. Find and FindOrCreate both rebuild
 * that buffer, so each call overwrites the last key. FindOrCreate copies the key into a heap block
 * that the map then keeps as the entry's key, and Clear deletes those blocks together with the
 * declarations.
 */
#include "DeclTable.h"

#include <memory>
#include <new>

#include "TextString.h"
#include "WideText.h"

namespace vx::sgml {
namespace {

// Only kinds kDefaultEntity through kNotation have a declaration class; any other kind is rejected
// before a key is built.
bool KnownKind(uint16_t kind) { return kind >= kDefaultEntity && kind <= kNotation; }

NamedDecl* NewDecl(uint16_t kind) {
  // Kind 5 makes a NotationDecl and kinds 1 to 4 all make an EntityDecl; null when allocation
  // fails.
  if (kind == kNotation) return new (std::nothrow) NotationDecl;
  return new (std::nothrow) EntityDecl;
}

}  // namespace

uint32_t DeclTable::MakeKey(uint16_t kind, const char16_t* name, const uint16_t* fold) {
  uint32_t units = 0;
  // Names longer than kKeyNameUnits are cut, so two names that share their first 126 units share a
  // key.
  if (name) {
    while (units < kKeyNameUnits && name[units] != 0) ++units;
  }
  // The kind goes first, offset by kKindBias, so the same name under two kinds gives two different
  // keys.
  key_[0] = static_cast<char16_t>(kind + kKindBias);
  if (units > 0) WideCopyUnits(key_ + 1, name, units);
  if (fold) {
    // The 256-unit fold cache is rebuilt only when a different table comes in, so alternating
    // between two tables rebuilds it on every call.
    if (fold != latinFoldTable_) {
      for (uint16_t c = 0; c < kLatinUnits; ++c) latinFolds_[c] = FoldChar(fold, static_cast<char16_t>(c));
      latinFoldTable_ = fold;
    }
    for (uint32_t i = 1; i <= units; ++i) {
      const char16_t c = key_[i];
      key_[i] = c < kLatinUnits ? latinFolds_[c] : FoldChar(fold, c);
    }
  }
  // Example: kind 3 and name "ab" without a fold table return 2 and leave four units in key_: the
  // biased kind, a, b, 0.
  key_[units + 1] = 0;
  return units;
}

NamedDecl* DeclTable::Find(uint16_t kind, const char16_t* name, const uint16_t* fold) {
  if (!KnownKind(kind)) return nullptr;
  MakeKey(kind, name, fold);
  const auto at = map_.Find(reinterpret_cast<uintptr_t>(key_), -2);
  // Null when no entry matches; the map holds the declaration pointer as its value word.
  return at ? reinterpret_cast<NamedDecl*>(at.Value()) : nullptr;
}

NamedDecl* DeclTable::FindOrCreate(uint16_t kind, const char16_t* name, const uint16_t* fold) {
  if (!KnownKind(kind)) return nullptr;
  // keyUnits also counts the kind unit and the terminator, so the name "ab" gives 4.
  const uint32_t keyUnits = MakeKey(kind, name, fold) + 2;
  // One descent finds the declaration or the place for a new one.
  const auto place = map_.Locate(reinterpret_cast<uintptr_t>(key_), -1);
  if (const auto found = map_.EntryEqualTo(place, reinterpret_cast<uintptr_t>(key_)))
    return reinterpret_cast<NamedDecl*>(found.Value());
  // With a fold table the key holds the folded name, so the name as
  // written follows it in the same block.
  const uint32_t nameUnits = fold ? WideLength(name) : 0;
  // Example: with a fold table and the name "Abc", keyUnits is 5 and the block is 5 + 3 + 1 = 9
  // units: the folded key, then the name as written and its terminator. The written name is copied
  // at full length, even where the key cut it.
  const size_t blockUnits = keyUnits + (fold ? nameUnits + 1 : 0);
  std::unique_ptr<char16_t[]> block(new (std::nothrow) char16_t[blockUnits]);
  std::unique_ptr<NamedDecl> decl(NewDecl(kind));
  // When either allocation fails, null is returned before the map is touched, and the unique_ptrs
  // free whatever was made.
  if (!block || !decl) return nullptr;
  WideCopyUnits(block.get(), key_, keyUnits);
  if (fold) {
    WideCopyN(block.get() + keyUnits, name ? name : u"", nameUnits);
    block[blockUnits - 1] = 0;
    decl->name = block.get() + keyUnits;
  } else {
    // Without a fold table, the key after its kind unit is the name itself, cut at kKeyNameUnits.
    decl->name = block.get() + 1;
  }
  decl->kind = kind;
  // When the insert fails, both the block and the declaration are freed and count_ stays as it
  // was.
  if (!map_.InsertAt(place, reinterpret_cast<uintptr_t>(block.get()), reinterpret_cast<uintptr_t>(decl.get())))
    return nullptr;
  // Ownership passes to the map only after a successful insert.
  block.release();
  ++count_;
  return decl.release();
}

NamedDecl* DeclTable::Define(uint16_t kind, const char16_t* name, const uint16_t* fold) {
  NamedDecl* decl = FindOrCreate(kind, name, fold);
  if (!decl || decl->defined) return nullptr;
  decl->defined = 1;
  return decl;
}

void DeclTable::Clear() {
  // Each value is deleted through Decl's virtual destructor, so a NotationDecl also gives back its
  // attribute list; the key block is deleted after it.
  for (auto at = map_.First(); at; at = map_.Next(at)) {
    delete reinterpret_cast<NamedDecl*>(at.Value());
    delete[] reinterpret_cast<char16_t*>(at.Key());
  }
  map_.Clear();
  count_ = 0;
}

}  // namespace vx::sgml
