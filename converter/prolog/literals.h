// Literals and external identifiers.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// A literal with its character and parameter entity references replaced,
// into the entity's Text and Length. The literal must end in the entity in
// which it began.
PrologStatus ParseParameterLiteral(PrologEntity& entity);
// A literal without references into Prolog->Literal; `quote` receives the
// delimiter that opened it (LIT or LITA).
PrologStatus ParseLiteral(std::uint32_t& quote);
// PUBLIC or SYSTEM with their literals, as heap copies into the two
// pointers (null for a literal not given); 6 when no identifier is there.
PrologStatus ParseExternalIdentifier(char*& publicId, char*& systemId);

}  // namespace sg2prs
