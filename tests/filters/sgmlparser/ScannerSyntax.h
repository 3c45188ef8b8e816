// The strings of tokens in a concrete syntax, as tests spell them when they
// feed the scanner or model it.
#pragma once

#include <string>

#include "ConcreteSyntax.h"

namespace vx::sgml {

// A delimiter, reserved name or keyword; MDO with its declaration name for
// the Mdo tokens; "--TITLE:" for a title comment. Empty for other tokens.
std::u16string TokenText(const ConcreteSyntax& syntax, int token);

// The reserved name or keyword that an Mdo token joins to MDO.
int DeclarationNameOf(int mdoToken);

}  // namespace vx::sgml
