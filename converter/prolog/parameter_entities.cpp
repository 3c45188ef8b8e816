/*
 * Moves the prolog pass's parameter entity table into KeptParameters, first releasing any table
 * kept earlier. Lookups of in-memory replacement text are answered from it until
 * ReleaseParameterEntities destroys it.
 */
#include "converter/prolog/parameter_entities.h"

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/symbol_table.h"

namespace sg2prs {

void KeepParameterEntities() {
  ReleaseParameterEntities();
  if (!Prolog) return;
  KeptParameters = Prolog->Parameters;
  Prolog->Parameters = nullptr;
}

bool FindParameterEntityText(const char* name, std::string_view& text) {
  SymbolNode* node;
  if (!KeptParameters || SymbolTableFind(KeptParameters, name, &node, kFindOnly) != kPrologOk) return false;
  const PrologEntity& entity = *node->Entity;
  // Entities that are not in memory, or that have no text, yield nothing.
  if (entity.Kind != kMemoryEntity || !entity.Text) return false;
  text = {entity.Text, entity.Length};
  return true;
}

void ReleaseParameterEntities() { SymbolTableDestroy(&KeptParameters); }

}  // namespace sg2prs
