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
  // Seeded documents made by the test document generator from dtdparse's
  // reading of the DTD, with every tag written: the document element, the
  // leaf catalogs dtdparse needs (it follows no CATALOG line), the seeds.
  // None where dtdparse cannot read the DTD in place.
  std::string generatedDoctype;
  std::vector<std::string> dtdparseCatalogs;
  std::vector<int> seeds;
};

const std::vector<RoundTripDtd>& RoundTripDtds();

// Rows print by name in the test log.
inline void PrintTo(const RoundTripDtd& dtd, std::ostream* out) { *out << dtd.name; }

// The DOCTYPE wrapper through which a document refers to its DTD:
// <!DOCTYPE name PUBLIC "public" "path" []>
std::string DoctypeWrapper(const RoundTripDtd& dtd);

}  // namespace roundtrip
