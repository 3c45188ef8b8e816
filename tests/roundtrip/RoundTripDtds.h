#pragma once
// The real DTDs of the round trip, read where their Debian packages install
// them, with the SGML declaration each is used behind and the documents
// that are valid under it.

#include <ostream>
#include <string>
#include <vector>

namespace roundtrip {

struct RoundTripDtd {
  std::string name;      // the test's name for the row
  std::string package;   // the Debian package that installs the DTD
  std::string doctype;   // the document element
  std::string publicId;
  std::string path;      // absolute
  // The SGML declaration that the package's catalog gives the DTD (DTDDECL),
  // empty for the default one.
  std::string declaration;
  // A small instance that starts from the document element.
  std::string instance;
  // Documents valid under the DTD: installed ones (absolute, ".gz" read
  // through gzip) and the tier's own fixtures (relative to the fixture
  // directory).
  std::vector<std::string> documents;
};

const std::vector<RoundTripDtd>& RoundTripDtds();

// Rows print by name in the test log.
inline void PrintTo(const RoundTripDtd& dtd, std::ostream* out) { *out << dtd.name; }

// The DOCTYPE wrapper through which a document refers to its DTD:
// <!DOCTYPE name PUBLIC "public" "path" []>
std::string DoctypeWrapper(const RoundTripDtd& dtd);

}  // namespace roundtrip
