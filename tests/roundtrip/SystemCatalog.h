#pragma once
// The DTDs that the system's SGML catalog names, read by the tier itself (not
// through the entity manager, whose catalog reader is under test): every
// PUBLIC entry whose public text class is DTD, and every DOCTYPE entry,
// through the catalogs that CATALOG entries name. An identifier is resolved
// by its first entry, as the entity manager and OpenSP resolve it; a file
// named by several identifiers is one DTD, under the first.

#include <string>
#include <vector>

namespace roundtrip {

struct CatalogDtd {
  std::string path;         // absolute, an existing file
  std::string publicId;     // empty for a DOCTYPE entry
  std::string doctype;      // the DOCTYPE entry's name, empty for a PUBLIC one
  std::string declaration;  // the DTDDECL entry's SGML declaration, empty when none
};

// In catalog order; empty when `catalog` cannot be read.
std::vector<CatalogDtd> ReadCatalogDtds(const std::string& catalog);

}  // namespace roundtrip
