// Token traces for scanner tests: "Name 3, Separator 1, EndOfSource 0".
#pragma once

#include <string>

#include "InputSource.h"
#include "Scanner.h"

namespace vx::sgml {

// The name of a token code as the grammar spells it; "0" for no token.
std::string TokenName(int token);

// What a scanner makes of a source in one mode: every token with its length,
// each consumed before the next, up to EndOfSource, a 0 token or a token of
// no length (which would repeat).
std::string ScanTrace(const Scanner& scanner, int mode, int reservedSet, InputSource& source);

}  // namespace vx::sgml
