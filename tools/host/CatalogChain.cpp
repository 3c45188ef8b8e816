/*
 * Asks the entity manager's vxCatalogChain to walk the catalogs of the entity options, gathers
 * each visit in a list, then splits that list into the catalogs read or delegated and those not
 * read. Each call of Walk clears both lists first.
 */
#include "CatalogChain.h"

#include <algorithm>
#include <new>

#include "platform/file_identity.h"
#include "vxeman.h"

namespace vx {
namespace {

struct Visited {
  std::string path;
  std::string namedIn;
  int32_t outcome;
  int32_t error;
};

struct Visits {
  std::vector<Visited> files;
  bool failed = false;  // memory ran out in the visitor
};

// Called by the library once for each catalog it meets, so it must not throw: a failed allocation
// only sets the flag, which Walk turns into std::bad_alloc after the walk returns.
void Visit(void* context, const char* path, const char* namedIn, int32_t outcome, int32_t error) noexcept {
  auto* visits = static_cast<Visits*>(context);
  try {
    visits->files.push_back({path, namedIn != nullptr ? namedIn : "", outcome, error});
  } catch (...) {
    visits->failed = true;
  }
}

}  // namespace

std::string CatalogChain::Walk(const std::string& library, const std::string& options) {
  catalogs_.clear();
  notRead_.clear();
  if (!library_.Open(library)) return library_.Error();
  auto* walk = library_.Symbol<decltype(::vxCatalogChain)>("vxCatalogChain");
  if (walk == nullptr) return library_.Error();
  Visits visits;
  walk(options.c_str(), &Visit, &visits);
  if (visits.failed) throw std::bad_alloc();
  std::vector<platform::FileIdentity> read;
  for (const Visited& file : visits.files) {
    if (file.outcome != vxCatalogRead && file.outcome != vxCatalogDelegated) continue;
    catalogs_.push_back(file.path);
    platform::FileIdentity identity;
    if (file.outcome == vxCatalogRead && platform::IdentifyFile(file.path.c_str(), &identity)) read.push_back(identity);
  }
  // A file that could not be read, or that was nested too deep, is dropped when its identity
  // matches a file read through another entry, even under another path; one that cannot be
  // identified stays listed.
  for (const Visited& file : visits.files) {
    if (file.outcome != vxCatalogUnreadable && file.outcome != vxCatalogTooDeep) continue;
    platform::FileIdentity identity;
    if (platform::IdentifyFile(file.path.c_str(), &identity) && std::ranges::find(read, identity) != read.end())
      continue;
    notRead_.push_back({file.path, file.namedIn, file.outcome == vxCatalogTooDeep, file.error});
  }
  return {};
}

}  // namespace vx
