#pragma once
// The engine's two families of bit-sets: token sets (family A, one bit per
// content token of an element) and occurrence sets (family B, one bit per
// entry of an element's occurrence list). Sets are carved from ten 2000-byte
// pools per family, each set right behind its neighbour's, so closing an
// element frees its space implicitly.
//
// Every operation checks its bounds: it acts only when the bit lies inside
// the set and the set inside an existing pool. Out of range, set and clear do
// nothing and a test answers "clear".

#include <cstdint>

#include "converter/engine/engine_state.h"

namespace sg2prs {

enum class BitSetFamily { Token, Occurrence };

// The set's bytes, or null when the handle does not lie inside a live pool.
// Inline, like the token-set queries below: the journal reads a set's bytes
// at every open and pop, and a content-model walk asks about a token at every
// token it passes. Only the engine asks, and it runs only while a session is
// open, so the session is not tested.
inline std::uint8_t* BitSetBytes(BitSetFamily family, const BitSetHandle& h) {
  if (h.Pool >= kPoolCount || std::uint32_t(h.Offset) + h.Size > kPoolBytes) return nullptr;
  ConversionSession& e = *Session;
  std::uint8_t* pool = (family == BitSetFamily::Token ? e.TokenPools : e.OccurrencePools)[h.Pool];
  return pool ? pool + h.Offset : nullptr;
}

void ClearTokenSet(const BitSetHandle& h);
void SetTokenBit(const BitSetHandle& h, std::uint32_t k);
void ClearTokenBit(const BitSetHandle& h, std::uint32_t k);

inline const std::uint8_t* TokenSetBytes(const BitSetHandle& h) { return BitSetBytes(BitSetFamily::Token, h); }

// The queries below on a set whose bytes the caller has looked up already
// (TokenSetBytes), for one that asks more than one of them about the set.
inline bool IsBitSetIn(const std::uint8_t* bytes, const BitSetHandle& h, std::uint32_t k) {
  return k < std::uint32_t(h.Size) * 8 && bytes && (bytes[k / 8] >> (k % 8) & 1);
}
inline bool AnyBitSetIn(const std::uint8_t* bytes, const BitSetHandle& h) {
  if (!bytes) return false;
  for (std::uint32_t i = 0; i < h.Size; ++i)
    if (bytes[i]) return true;
  return false;
}

inline bool IsTokenBitSet(const BitSetHandle& h, std::uint32_t k) {
  if (k >= std::uint32_t(h.Size) * 8) return false;
  return IsBitSetIn(TokenSetBytes(h), h, k);
}
inline bool IsTokenBitClear(const BitSetHandle& h, std::uint32_t k) { return !IsTokenBitSet(h, k); }

// The byte that holds token bit k of a set, or null when the bit lies
// outside the set or the set outside a live pool (where a test reads the bit
// as clear and a change does nothing): one look at the set's bytes for a
// test and a change of the same bit.
inline std::uint8_t* TokenBitByte(const BitSetHandle& h, std::uint32_t k) {
  if (k >= std::uint32_t(h.Size) * 8) return nullptr;
  std::uint8_t* bytes = BitSetBytes(BitSetFamily::Token, h);
  return bytes ? bytes + k / 8 : nullptr;
}
inline std::uint8_t TokenBitMask(std::uint32_t k) { return std::uint8_t(1u << (k % 8)); }

inline bool AnyTokenBitSet(const BitSetHandle& h) { return AnyBitSetIn(TokenSetBytes(h), h); }
inline bool AllTokenBitsClear(const BitSetHandle& h) { return !AnyTokenBitSet(h); }

// Sets bit k of an occurrence set; true when it was clear before.
bool SetOccurrenceBit(const BitSetHandle& h, std::uint32_t k);
void ClearOccurrenceBit(const BitSetHandle& h, std::uint32_t k);
bool IsOccurrenceBitSet(const BitSetHandle& h, std::uint32_t k);

// Place a cleared set of `size` bytes for Stack[Depth]: false when no pool
// can hold it or the heap refuses a pool (which also sets EngineFailed). The
// entry's handle is written only on success.
bool AllocTokenBitset(std::uint32_t size);
bool AllocOccurrenceBitset(std::uint32_t size);

// Where a set of `size` bytes goes for the entry at `index`, without making
// it: false when it fits in no pool.
bool FindBitSetPlace(BitSetFamily family, int index, std::uint32_t size, BitSetHandle& place);

}  // namespace sg2prs
