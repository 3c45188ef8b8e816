// The SGML declaration at the start of a document: checked against the
// grammar of ISO 8879:1986 (with the HCRO and NESTC delimiter roles), of
// which only the document character set (bytes 128 to 255) and the naming
// lists are applied to the conversion's class words.
#pragma once

#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// Sets up the mode stack for the prolog and reads MDO, the name "SGML" and
// the minimum literal; 1 when the document does not begin with an SGML
// declaration (the input is as it was, apart from separators before it), 2
// when "SGML" has no minimum literal.
PrologStatus ParseDeclarationHeader();
// 0 when the document has no SGML declaration or a valid one, which leaves
// the prolog in content mode just after its MDC. Without a declaration, with
// a public concrete syntax, or when the declaration is refused, "-" and "."
// become name characters; a refused declaration leaves no other edit.
PrologStatus ParseSgmlDeclaration();

}  // namespace sg2prs
