#pragma once
// Resolves a public and a system identifier to a file path through the
// catalog the options name.
//
// Entries: PUBLIC id file, SYSTEM id file, FILE prefix file (the rest of the
// system identifier is appended), CALL or CATALOG file (read at that point).
// ENTITY, DOCTYPE, LINKTYPE, NOTATION, DELEGATE, DTDDECL (two arguments) and
// OVERRIDE, SGMLDECL, DOCUMENT, BASE (one) are skipped with their arguments;
// any other word is skipped alone. The longest key wins; among equal keys the
// entry read first. File names not beginning with "/" are relative to the
// directory of the catalog that holds them. Each catalog file is read at most
// once per resolution, and at most 32 are open at once.

#include <string>

#include "EntityManagerOptions.h"

namespace vx {

// Catalog files open at once, the main one included.
inline constexpr int kMaxCatalogNesting = 32;

// The path, or empty when there is none. Without a matching entry it is the
// system identifier itself. An identifier ends at its first 0 unit; one with
// a unit above 255 names no 8-bit file and matches nothing. May throw
// std::bad_alloc.
std::string ResolveExternalIdentifier(const EntityManagerOptions& options, const char16_t* publicId,
                                      const char16_t* systemId);

}  // namespace vx
