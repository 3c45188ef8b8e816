#pragma once
// Resolves a public and a system identifier to a file path through the
// catalog the options name and the catalogs it calls (CatalogFile.h gives
// their entries), and walks that chain of catalogs for a host that must know
// which files it holds.
//
// The longest key wins; among equal keys the entry read first. Each catalog
// file is read at most once per resolution, and calls nest at most 32 deep.
// The files themselves come from a CatalogCache, which reads each one again
// only when it has changed.

#include <cstdint>
#include <functional>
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

// What became of a catalog file that a chain names (the values of the
// export's vxCatalogOutcome).
enum class CatalogOutcome : int32_t {
  Read = 0,        // read: its entries count
  Unreadable = 1,  // could not be read; passed over
  TooDeep = 2,     // named past kMaxCatalogNesting; not read
  Delegated = 3,   // named by a DELEGATE entry, which resolution does not follow
};

struct CatalogVisit {
  const std::string& path;     // as its entry names it, placed
  const std::string& namedIn;  // the catalog that names it; empty for the options' own
  CatalogOutcome outcome;
  int error;  // Unreadable: the system's reason (errno)
};

// Walks every catalog that a resolution through `options` reads, in the
// order it reads them, and tells `observe` of each file once: those read,
// and those it names that are not read, with the reason. Nothing when the
// options name no catalog. May throw std::bad_alloc, and what `observe`
// throws.
void WalkCatalogChain(const EntityManagerOptions& options, const std::function<void(const CatalogVisit&)>& observe,
                      CatalogCache& cache = CatalogCache::Shared());

}  // namespace vx
