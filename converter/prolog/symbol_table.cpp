/*
 * Keeps named parameter-entity records in a skip list whose nodes, names and forward arrays come
 * from the conversion heap. SymbolTableCreate makes an empty head. SymbolTableFind walks down from
 * the head's highest level in use, noting on each level the last node whose name sorts before the
 * wanted one. On a miss it splices a new node of random height in at those noted places.
 * SymbolTableDestroy walks level 0 and frees every node, then the head.
 */
#include "converter/prolog/symbol_table.h"

#include <cstring>

#include "converter/session/conversion_heap.h"

namespace sg2prs {

namespace {

// Never reset, so that every conversion in a process continues the sequence.
std::uint32_t LevelSeed = 1;

// The sample generator of the C standard's rand(): 0 to 32767.
int Random15() {
  LevelSeed = LevelSeed * 1103515245u + 12345u;
  return static_cast<int>((LevelSeed >> 16) & 0x7FFF);
}

// Scales 0..32767 to 0..n-1: for n = 16, 8192 gives 16 * 8192 / 32768 = 4, and 32767 gives 15.
int RandomBelow(int n) { return n * Random15() / 32768; }

void FreeNode(SymbolNode* node) {
  if (!node) return;
  // A node left half-built by CreateNode may have no record, so the release is guarded.
  if (node->Entity) ReleaseEntity(*node->Entity);
  ConversionHeap->Free(node->Entity);
  ConversionHeap->Free(node->Name);
  ConversionHeap->Free(node->Forward);
  ConversionHeap->Free(node);
}

SymbolNode* CreateNode(int levels, const char* name) {
  auto* node = ConversionHeap->New<SymbolNode>();
  if (!node) return nullptr;
  // The name is copied, so the caller's buffer need not outlive the table.
  node->Name = CopyText(name, std::strlen(name));
  node->Forward = ConversionHeap->New<SymbolNode*>(static_cast<std::size_t>(levels));
  node->Entity = ConversionHeap->New<PrologEntity>();
  node->Levels = static_cast<std::uint8_t>(levels);
  // Any refused allocation frees whatever parts were made and yields null.
  if (!node->Name || !node->Forward || !node->Entity) {
    FreeNode(node);
    return nullptr;
  }
  return node;
}

}  // namespace

// Each further level is taken when the draw is below 4 of 16, so a node reaches level k with
// chance (1/4)^(k-1); the height is capped at kMaxLevels.
int RandomLevel() {
  int level = 1;
  while (RandomBelow(16) < 4) ++level;
  return level > kMaxLevels ? kMaxLevels : level;
}

PrologStatus SymbolTableCreate(SymbolNode** table) {
  auto* head = ConversionHeap->New<SymbolNode>();
  SymbolNode** forward = ConversionHeap->New<SymbolNode*>(kMaxLevels);
  if (!head || !forward) {
    ConversionHeap->Free(head);
    ConversionHeap->Free(forward);
    return kPrologFailed;
  }
  head->Forward = forward;
  // An empty table searches level 0 only; the head's kMaxLevels forward slots let it grow later.
  head->Levels = 1;
  *table = head;
  return kPrologOk;
}

PrologStatus SymbolTableFind(SymbolNode* table, const char* name, SymbolNode** node, SymbolFindMode mode) {
  SymbolNode* before[kMaxLevels];
  SymbolNode* at = table;
  SymbolNode* found = nullptr;
  // The loop stops at the level where the name is found; before[] is then incomplete, but it is
  // only used on a miss.
  for (int level = table->Levels - 1; level >= 0 && !found; --level) {
    int order = 1;
    while (at->Forward[level] && (order = std::strcmp(at->Forward[level]->Name, name)) < 0) at = at->Forward[level];
    if (at->Forward[level] && order == 0) found = at->Forward[level];
    // This is the splice point on this level: the last node whose name is below the wanted one, or
    // the head.
    before[level] = at;
  }
  if (!found) {
    if (mode == kFindOnly) return kAbsent;
    const int levels = RandomLevel();
    found = CreateNode(levels, name);
    if (!found) return kPrologFailed;
    // On levels above the table's current height, only the head comes before the new node.
    for (int level = table->Levels; level < levels; ++level) before[level] = table;
    if (levels > table->Levels) table->Levels = static_cast<std::uint8_t>(levels);
    for (int level = 0; level < levels; ++level) {
      // The new node takes its predecessor's successor before the predecessor is pointed at it.
      found->Forward[level] = before[level]->Forward[level];
      before[level]->Forward[level] = found;
    }
  }
  // Bit 1 marks a definition. For example, defining "x" twice: the first call inserts it and sets
  // Flags to 1, the second finds it and returns kAlreadyDefined without writing *node. A kFindOnly
  // lookup ORs in 0 and leaves Flags unchanged.
  if (mode == kDefine && (found->Flags & 1)) return kAlreadyDefined;
  found->Flags |= mode;
  *node = found;
  return kPrologOk;
}

void SymbolTableDestroy(SymbolNode** table) {
  if (!*table) return;
  // Level 0 links every node in order, so this walk frees each node exactly once.
  for (SymbolNode* node = (*table)->Forward[0]; node;) {
    SymbolNode* next = node->Forward[0];
    FreeNode(node);
    node = next;
  }
  ConversionHeap->Free((*table)->Forward);
  ConversionHeap->Free(*table);
  *table = nullptr;
}

}  // namespace sg2prs
