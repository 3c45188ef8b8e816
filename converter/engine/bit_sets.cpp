/*
 * Gives each entry of the open-element stack a token bit-set and an occurrence bit-set, carved
 * from pools kept per family in the session. FindBitSetPlace puts a new set right after the set of
 * the nearest enclosing entry that has one, and moves on to the next pool when the current one has
 * no room. Place allocates a pool from the engine heap the first time it is used, clears the set's
 * bytes and stores the handle in Stack[Depth]. Every bit write and test first checks the bit index
 * against the set's size.
 */
#include "converter/engine/bit_sets.h"

#include <cstring>

#include "converter/engine/element_ids.h"
#include "converter/engine/engine_heap.h"

namespace sg2prs {

namespace {

std::uint8_t** Pools(ConversionSession& e, BitSetFamily family) {
  return family == BitSetFamily::Token ? e.TokenPools : e.OccurrencePools;
}

bool Fits(const BitSetHandle& h) { return h.Pool < kPoolCount && std::uint32_t(h.Offset) + h.Size <= kPoolBytes; }

// The set that a new set of this family goes behind. Token sets go behind
// the innermost entry that has one (every non-special entry). Occurrence sets
// go behind the innermost entry that owns a non-empty one: the any element
// shares its parent's set, and an entry whose set is empty may hold a stale
// handle.
const BitSetHandle* Neighbour(ConversionSession& e, BitSetFamily family, int index) {
  // Walks from the entry just below `index` down to the bottom, skipping special ids.
  for (int i = index - 1; i >= 0; --i) {
    const OpenElementEntry& entry = e.Stack[i];
    if (IsSpecialElementId(entry.Element)) continue;
    if (family == BitSetFamily::Token) return &entry.TokenSet;
    if (entry.Element != kAnyElement && entry.OccurrenceSet.Size != 0) return &entry.OccurrenceSet;
  }
  return nullptr;
}

bool Place(BitSetFamily family, std::uint32_t size) {
  ConversionSession* e = Session;
  if (!e || e->Depth < 0 || e->Depth >= kStackEntries) return false;
  BitSetHandle place;
  if (!FindBitSetPlace(family, e->Depth, size, place)) return false;
  std::uint8_t*& pool = Pools(*e, family)[place.Pool];
  if (!pool) {
    // The pool is allocated on first use; a refusal marks the whole engine failed.
    pool = static_cast<std::uint8_t*>(EngineAllocate(kPoolBytes));
    if (!pool) {
      e->EngineFailed = true;
      return false;
    }
    // Token pools start zeroed; occurrence sets are cleared as placed.
    if (family == BitSetFamily::Token) std::memset(pool, 0, kPoolBytes);
  }
  // Clears the set even in an existing pool, since the range may still hold bits of a closed entry
  // that sat there.
  std::memset(pool + place.Offset, 0, place.Size);
  OpenElementEntry& entry = e->Stack[e->Depth];
  (family == BitSetFamily::Token ? entry.TokenSet : entry.OccurrenceSet) = place;
  return true;
}

bool TestBit(BitSetFamily family, const BitSetHandle& h, std::uint32_t k) {
  if (k >= std::uint32_t(h.Size) * 8) return false;
  const std::uint8_t* bytes = BitSetBytes(family, h);
  return bytes && (bytes[k / 8] >> (k % 8) & 1);
}

void WriteBit(BitSetFamily family, const BitSetHandle& h, std::uint32_t k, bool on) {
  if (k >= std::uint32_t(h.Size) * 8) return;
  std::uint8_t* bytes = BitSetBytes(family, h);
  if (!bytes) return;
  std::uint8_t mask = std::uint8_t(1u << (k % 8));
  if (on)
    bytes[k / 8] |= mask;
  else
    bytes[k / 8] &= std::uint8_t(~mask);
}

}  // namespace

bool FindBitSetPlace(BitSetFamily family, int index, std::uint32_t size, BitSetHandle& place) {
  ConversionSession* e = Session;
  if (!e) return false;
  // A zero size becomes one byte, so every placed set covers at least one byte.
  if (size == 0) size = 1;
  if (size > kPoolBytes) return false;
  const BitSetHandle* n = index > 0 ? Neighbour(*e, family, index) : nullptr;
  place = BitSetHandle{std::uint16_t(size), 0, 0};
  // With no neighbour, or at index 0, the set starts at offset 0 of pool 0.
  if (!n) return true;
  if (!Fits(*n)) return false;
  std::uint32_t end = std::uint32_t(n->Offset) + n->Size;
  // For example, if the neighbour ends 2 bytes before the pool's end, a 2-byte set goes right
  // after it, while a 3-byte set starts at offset 0 of the next pool.
  if (end + size <= kPoolBytes) {
    place.Pool = n->Pool;
    place.Offset = std::uint16_t(end);
    return true;
  }
  // There is no pool after the last one, so placement fails.
  if (n->Pool + 1 >= kPoolCount) return false;
  place.Pool = std::uint8_t(n->Pool + 1);
  return true;
}

bool AllocTokenBitset(std::uint32_t size) { return Place(BitSetFamily::Token, size); }
bool AllocOccurrenceBitset(std::uint32_t size) { return Place(BitSetFamily::Occurrence, size); }

void ClearTokenSet(const BitSetHandle& h) {
  if (std::uint8_t* bytes = BitSetBytes(BitSetFamily::Token, h)) std::memset(bytes, 0, h.Size);
}

void SetTokenBit(const BitSetHandle& h, std::uint32_t k) { WriteBit(BitSetFamily::Token, h, k, true); }
void ClearTokenBit(const BitSetHandle& h, std::uint32_t k) { WriteBit(BitSetFamily::Token, h, k, false); }
bool SetOccurrenceBit(const BitSetHandle& h, std::uint32_t k) {
  if (k >= std::uint32_t(h.Size) * 8 || !BitSetBytes(BitSetFamily::Occurrence, h)) return false;
  // An already set bit reports false, just as an out-of-range bit does.
  if (TestBit(BitSetFamily::Occurrence, h, k)) return false;
  WriteBit(BitSetFamily::Occurrence, h, k, true);
  return true;
}

void ClearOccurrenceBit(const BitSetHandle& h, std::uint32_t k) { WriteBit(BitSetFamily::Occurrence, h, k, false); }
bool IsOccurrenceBitSet(const BitSetHandle& h, std::uint32_t k) { return TestBit(BitSetFamily::Occurrence, h, k); }

}  // namespace sg2prs
