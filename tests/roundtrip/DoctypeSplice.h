#pragma once
// Puts a written DTD in place of a document's document type declaration, so
// that the document can be parsed against the DTD text as written. The
// document's own internal subset goes first inside the written one, where
// its declarations take precedence as they did before the external subset.

#include <optional>
#include <string>
#include <string_view>

namespace roundtrip {

struct DoctypeParts {
  std::string before;          // what precedes "<!DOCTYPE"
  std::string name;            // the document type name
  std::string internalSubset;  // between "[" and "]", empty when none
  std::string after;           // what follows the declaration's ">"
};

// The document's parts; nullopt when it has no complete document type
// declaration.
std::optional<DoctypeParts> SplitDoctype(std::string_view document);

// The document with `writtenDtd` (a "<!DOCTYPE name [ ... ]>" as the writer
// writes it) in place of its document type declaration, named as the
// document names it: one DTD serves documents of any of its elements.
std::string WithWrittenDtd(const DoctypeParts& document, std::string_view writtenDtd);

}  // namespace roundtrip
