#pragma once
// Runs the OpenSP tools that the round trip compares against: onsgmls (ESIS
// and messages) and ospam (the prolog with parameter entities expanded).

#include <string>
#include <vector>

namespace roundtrip {

// The system catalog, through which the packages' own catalogs are read.
inline constexpr const char* kSystemCatalog = "/etc/sgml/catalog";

struct OpenSpRun {
  int exit = -1;
  std::string output;    // ESIS from onsgmls, the document from ospam
  std::string messages;  // one "PROGRAM:FILE:LINE:COLUMN:TYPE: text" a line
};

// `program` ("onsgmls -s", "ospam -p -p", ...) on the SGML declaration (none
// when empty) and the document, through `catalog` when it is not empty.
OpenSpRun RunOpenSp(const std::string& program, const std::string& catalog, const std::string& declaration,
                    const std::string& document, const std::string& scratchDirectory);

// The error messages (type E or Q) of `messages` that are not located in
// `document` at line `firstLine` or later: those of the prolog, when the
// document's instance starts at `firstLine`.
std::vector<std::string> ErrorsBefore(const std::string& messages, const std::string& document, long firstLine);

}  // namespace roundtrip
