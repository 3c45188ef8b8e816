// Builds the scanner's automata: strings are pushed as Thompson fragments on
// a stack, joined by concatenation and alternation, marked with the token
// they recognise, and turned into a ScanTable by subset construction.
//
// The operations only grow containers over the foundation's allocator, which
// throw std::bad_alloc when memory runs out; the caller catches it. Limits of
// the table format (node numbers, table length) are reported by MakeTable.
#pragma once

#include <cstdint>
#include <vector>

#include "BlockAllocator.h"
#include "ScanTable.h"

namespace vx::sgml {

class NfaBuilder {
 public:
  // Node numbers are 16-bit and 0 ends a set's key.
  static constexpr uint32_t kMaxNodes = 65534;

  // A fragment matching the unit (0 is an empty move).
  void PushChar(char16_t c);
  void PushEmpty();
  // A chain matching the units of s; the empty (or null) string is an
  // empty move.
  void PushString(const char16_t* s);
  // Pops B and links the end of the fragment below it to B's start.
  void Concat();
  // Pops B; the fragment below becomes the choice of itself and B.
  void Alternate();
  // The top fragment recognises token t at its end.
  void SetToken(uint16_t t);
  void Clear();

  // The deterministic automaton of the top fragment; then clears the
  // builder. False when the builder's operations were out of order, the
  // nodes exceed kMaxNodes, the table would pass ScanTable::kMaxUnits or
  // memory runs out.
  bool MakeTable(ScanTable& table);

  uint32_t NodeCount() const { return static_cast<uint32_t>(nodes_.size()); }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  struct Node {
    uint32_t out = kNone;   // taken after matching (or the empty move)
    uint32_t out2 = kNone;  // a second empty move
    char16_t c = 0;         // 0: an empty move
    uint16_t token = 0;
    uint32_t mark = 0;    // the closure that last visited it
    uint16_t number = 0;  // rank by unit, from 1
  };
  struct Fragment {
    uint32_t start;
    uint32_t end;
  };
  template <typename T>
  using Vector = std::vector<T, BlockAllocator<T>>;

  uint32_t NewNode(char16_t c);
  void Push(uint32_t start, uint32_t end);

  // The units of the nodes reached from the seeds by empty moves, as
  // ascending node numbers, and the lowest token met on the way.
  void Closure(const Vector<uint32_t>& seeds, Vector<uint16_t>& set, uint16_t& token);

  Vector<Node> nodes_;
  Vector<Fragment> fragments_;
  Vector<uint32_t> byNumber_;  // node index of each number, from 1
  Vector<uint32_t> stack_;     // the closure's walk
  uint32_t closures_ = 0;
  bool broken_ = false;
};

}  // namespace vx::sgml
