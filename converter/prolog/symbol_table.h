// The parameter entities of the internal subset: a skip list of entity
// records keyed by name, in byte order, names compared with case.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_status.h"

namespace sg2prs {

inline constexpr int kMaxLevels = 16;

struct SymbolNode {
  char* Name;            // null in the head
  PrologEntity* Entity;  // null in the head
  std::uint8_t Flags;    // bit 1 once defined; the lookup mode is OR-ed in
  std::uint8_t Levels;   // in the head: the levels in use in the whole table
  SymbolNode** Forward;  // one per level; the head has kMaxLevels
};

enum SymbolFindMode : std::uint8_t { kFindOnly = 0, kDefine = 1 };

// The head of an empty table into `table`; 2 when memory runs out.
PrologStatus SymbolTableCreate(SymbolNode** table);
// kFindOnly: 0 and the node, or 1. kDefine: 0 and the node found or
// inserted, 5 when it was already defined. 2 when an insertion runs out of
// memory; the table keeps what was linked before.
PrologStatus SymbolTableFind(SymbolNode* table, const char* name, SymbolNode** node, SymbolFindMode mode);
// Frees every node with its record, then the head; null afterwards.
void SymbolTableDestroy(SymbolNode** table);

// The level generator, continuing one process-wide sequence from seed 1.
int RandomLevel();

}  // namespace sg2prs
