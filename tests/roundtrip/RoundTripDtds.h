#pragma once
// The real DTDs of the round trip: every DTD that the system's SGML catalog
// names, read where its Debian package installs it, with what the tier knows
// of some of them (the document element, a small instance, the real documents
// that are valid under it, seeded documents), and the README limit that keeps
// a DTD out, where one does.

#include <ostream>
#include <string>
#include <vector>

namespace roundtrip {

struct RoundTripDtd {
  std::string name;      // the test's name for the row
  std::string package;   // the Debian package that installs the DTD, when known
  std::string doctype;   // the document element, empty when not known
  std::string publicId;  // empty for a DTD that the catalog names by DOCTYPE
  std::string path;      // absolute
  // The SGML declaration that the package's catalog gives the DTD (DTDDECL),
  // empty for the default one.
  std::string declaration;
  // A small instance that starts from the document element; empty when the
  // tier knows none.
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
  // The README limit that keeps the DTD out of the round trip; empty when
  // it takes part.
  std::string excludedBy;
};

// The catalog's DTDs (each once, under its first identifier) with the tier's
// own rows merged in by path, then the tier's rows that the catalog lacks.
const std::vector<RoundTripDtd>& RoundTripDtds();

// Rows print by name in the test log.
inline void PrintTo(const RoundTripDtd& dtd, std::ostream* out) { *out << dtd.name; }

// The DOCTYPE wrapper through which a document refers to its DTD:
// <!DOCTYPE name PUBLIC "public" "path" []>, or SYSTEM "path" without a
// public identifier; named "x" when the document element is not known.
std::string DoctypeWrapper(const RoundTripDtd& dtd);

}  // namespace roundtrip
