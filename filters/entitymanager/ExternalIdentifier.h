#pragma once
// Resolves a public and a system identifier to a file path through the
// catalog the options name and the catalogs it calls (CatalogFile.h gives
// their entries).
//
// The longest key wins; among equal keys the entry read first. Each catalog
// file is read at most once per resolution, and calls nest at most 32 deep.
// The files themselves come from a CatalogCache, which reads each one again
// only when it has changed.

#include <string>

#include "CatalogCache.h"
#include "EntityManagerOptions.h"

namespace vx {

// Catalog files a chain of calls holds at once, the main one included.
inline constexpr int kMaxCatalogNesting = 32;

// The path, or empty when there is none. Without a matching entry it is the
// system identifier itself. An identifier ends at its first 0 unit; one with
// a unit above 255 names no 8-bit file and matches nothing. The catalogs come
// from `cache`, the library's own unless a test names another. May throw
// std::bad_alloc.
std::string ResolveExternalIdentifier(const EntityManagerOptions& options, const char16_t* publicId,
                                      const char16_t* systemId, CatalogCache& cache = CatalogCache::Shared());

}  // namespace vx
