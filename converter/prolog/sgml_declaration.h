// The SGML declaration at the start of a document. Its header is read in
// full; the rest of the declaration is skipped parameter by parameter, and
// the reference concrete syntax holds: "-" and "." become name characters.
#pragma once

#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// Sets up the mode stack for the prolog and reads MDO, the name "SGML" and
// the minimum literal; 1 when the document does not begin with an SGML
// declaration (the input is as it was, apart from separators before it).
PrologStatus ParseDeclarationHeader();
// 0 when the document has no SGML declaration or one that ends with its MDC.
PrologStatus ParseSgmlDeclaration();

}  // namespace sg2prs
