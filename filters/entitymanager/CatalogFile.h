#pragma once
// One catalog file read into the entries that resolution uses, in the order
// the file gives them, with every file name already placed: a name not
// beginning with "/" is relative to the directory of the catalog's path.
//
// Entries: PUBLIC id file, SYSTEM id file, FILE prefix file, CALL or CATALOG
// file, and DELEGATE prefix catalog, which resolution does not read but
// which names a catalog all the same. ENTITY, DOCTYPE, LINKTYPE, NOTATION,
// DTDDECL (two arguments) and OVERRIDE, SGMLDECL, DOCUMENT, BASE (one) are
// skipped with their arguments; any other word is skipped alone. An entry
// that the end of the file cuts off is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

enum class CatalogEntryKind : uint8_t { Public, System, File, Catalog, Delegate };

struct CatalogEntry {
  CatalogEntryKind kind;
  // PUBLIC: the identifier in normal form (NormalizePublicIdentifier);
  // SYSTEM: the identifier; FILE and DELEGATE: the prefix; CATALOG: the
  // catalog's path.
  std::string key;
  std::string file;  // the file the entry names, placed; empty for CATALOG
};

struct CatalogFile {
  std::vector<CatalogEntry> entries;
};

// A public identifier as SGML compares them: runs of white space one blank,
// none at either end, letters in upper case.
std::string NormalizePublicIdentifier(const std::string& text);

// The catalog at `path`, or null when it cannot be opened or a read fails
// before its end; `error` then gets the system's reason (errno), else 0. May
// throw std::bad_alloc.
std::shared_ptr<const CatalogFile> ReadCatalogFile(const std::string& path, int& error);

}  // namespace vx
