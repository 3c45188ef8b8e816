// The markup declarations of a declaration subset. Each reads its construct
// after the keyword and stops before the MDC ">". Element and attribute-list
// declarations are only checked: the conversion takes its DTD from the LGC
// file. Parameter entities are kept; general entities are parsed and dropped.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_status.h"

namespace sg2prs {

PrologStatus ParseElementDeclaration();
PrologStatus ParseModelGroup(std::uint8_t& occurrence);
PrologStatus ParseContentToken(std::uint8_t& occurrence);
PrologStatus ParseExceptions();
PrologStatus ParseEntityDeclaration();
PrologStatus ParseAttributeListDeclaration();
PrologStatus ParseShortRefDeclaration();
PrologStatus ParseUseMapDeclaration();
PrologStatus ParseNotationDeclaration();
// The data kind, notation and data attributes of an external general entity.
PrologStatus ParseEntityDataKind(PrologEntity& entity);
PrologStatus ParseDataAttribute(PrologEntity& entity, const char* name);

// The declaration that a subset keyword introduces, or null for a keyword
// that the pass does not accept.
using DeclarationParser = PrologStatus (*)();
DeclarationParser FindDeclarationParser(const char* keyword);

}  // namespace sg2prs
