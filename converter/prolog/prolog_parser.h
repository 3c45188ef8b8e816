// The prolog after the SGML declaration: comment declarations, processing
// instructions and separators, then the document type declaration with its
// external identifier and internal subset. Its product is PrologEnd.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// 0 with Prolog->PrologEnd set, else the first failure, PrologEnd staying 0.
PrologStatus ParseProlog();
// Declarations, marked sections and separators up to the subset's end, which
// gives 1; `nested` inside an INCLUDE marked section.
PrologStatus ParseDeclarationSubset(bool nested);
PrologStatus ParseMarkedSection();
// 0 when one was skipped, 1 when the input does not start with one.
PrologStatus SkipCommentDeclaration();
PrologStatus SkipProcessingInstruction();

}  // namespace sg2prs
