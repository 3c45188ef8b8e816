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

// `text` with each line end that is a lone LF made CR LF. The writer ends
// its lines with CR LF, and onsgmls takes the record ends of a whole file
// from the first line end it meets: text put beside the written DTD gets
// its line ends, so that its records stay as they were.
std::string WithCrlf(std::string_view text);

// The document with `writtenDtd` (a "<!DOCTYPE name [ ... ]>" as the writer
// writes it) in place of its document type declaration, named as the
// document names it (one DTD serves documents of any of its elements), and
// the document's own text given CR LF line ends.
std::string WithWrittenDtd(const DoctypeParts& document, std::string_view writtenDtd);

}  // namespace roundtrip
