#include "ExternalIdentifier.h"

#include <cerrno>
#include <optional>
#include <unordered_set>

#include "CatalogFile.h"
#include "platform/file_identity.h"

namespace vx {
namespace {

// The identifier as 8-bit text; nullopt when a unit above 255 comes before
// its end, since such a name is no 8-bit file name.
std::optional<std::string> Narrow(const char16_t* text) {
  std::string narrow;
  if (text == nullptr) return narrow;
  for (; *text != 0; ++text) {
    if (*text > 0xFF) return std::nullopt;
    narrow.push_back(static_cast<char>(*text));
  }
  return narrow;
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct IdentityHash {
  size_t operator()(const platform::FileIdentity& identity) const {
    return std::hash<uint64_t>()(identity.inode * 0x9E3779B97F4A7C15ull ^ identity.device);
  }
};

using Observer = std::function<void(const CatalogVisit&)>;

// One walk over a chain: a resolution, which offers every matching entry,
// or a look at the chain alone, which tells an observer of each file.
class CatalogResolution {
 public:
  CatalogResolution(CatalogCache& cache, std::optional<std::string> publicId, std::optional<std::string> systemId,
                    const Observer* observe = nullptr)
      : cache_(cache),
        observe_(observe),
        publicKey_(publicId ? NormalizePublicIdentifier(*publicId) : std::string()),
        systemId_(systemId ? *systemId : std::string()),
        result_(systemId_) {
    cache_.BeginLookUp();
  }
  ~CatalogResolution() { cache_.EndLookUp(); }
  CatalogResolution(const CatalogResolution&) = delete;
  CatalogResolution& operator=(const CatalogResolution&) = delete;

  void Read(const std::string& path, const std::string& namedIn, int depth) {
    platform::FileStamp stamp;
    if (!platform::StampFile(path.c_str(), &stamp)) return Tell(path, namedIn, CatalogOutcome::Unreadable, errno);
    // A file met again (a loop, or two entries naming one catalog) counts
    // once.
    if (seen_.contains(stamp.identity)) return;
    if (depth > kMaxCatalogNesting) return Tell(path, namedIn, CatalogOutcome::TooDeep, 0);
    // Held here: a catalog read again further down replaces the cache's copy.
    int error = 0;
    const std::shared_ptr<const CatalogFile> catalog = cache_.Find(path, stamp, error);
    if (catalog == nullptr) return Tell(path, namedIn, CatalogOutcome::Unreadable, error);
    seen_.insert(stamp.identity);
    Tell(path, namedIn, CatalogOutcome::Read, 0);
    for (const CatalogEntry& entry : catalog->entries) Apply(entry, path, depth);
  }

  const std::string& Result() const { return result_; }

 private:
  void Apply(const CatalogEntry& entry, const std::string& catalog, int depth) {
    const std::string& key = entry.key;
    switch (entry.kind) {
      case CatalogEntryKind::Public:
        if (!publicKey_.empty() && key == publicKey_) Offer(key.size(), entry.file, {});
        break;
      case CatalogEntryKind::System:
        if (!systemId_.empty() && key == systemId_) Offer(key.size(), entry.file, {});
        break;
      case CatalogEntryKind::File:
        if (!key.empty() && systemId_.compare(0, key.size(), key) == 0 &&
            !(systemId_.size() > key.size() && IsAsciiAlnum(key.back()) && IsAsciiAlnum(systemId_[key.size()]))) {
          Offer(key.size(), entry.file, systemId_.substr(key.size()));
        }
        break;
      case CatalogEntryKind::Catalog: Read(key, catalog, depth + 1); break;
      case CatalogEntryKind::Delegate: Tell(entry.file, catalog, CatalogOutcome::Delegated, 0); break;
    }
  }

  // The first entry of a key length wins; only a longer key replaces it.
  void Offer(size_t keyLength, const std::string& file, const std::string& rest) {
    if (keyLength <= bestKey_) return;
    bestKey_ = keyLength;
    result_ = file + rest;
  }

  // A file read is told once by the seen identities; one not read once by
  // its name.
  void Tell(const std::string& path, const std::string& namedIn, CatalogOutcome outcome, int error) {
    if (observe_ == nullptr) return;
    if (outcome != CatalogOutcome::Read && !told_.insert(path).second) return;
    (*observe_)({path, namedIn, outcome, error});
  }

  CatalogCache& cache_;
  const Observer* observe_;
  std::string publicKey_;
  std::string systemId_;
  std::string result_;
  size_t bestKey_ = 0;
  std::unordered_set<platform::FileIdentity, IdentityHash> seen_;
  std::unordered_set<std::string> told_;
};

}  // namespace

std::string ResolveExternalIdentifier(const EntityManagerOptions& options, const char16_t* publicId,
                                      const char16_t* systemId, CatalogCache& cache) {
  CatalogResolution resolution(cache, Narrow(publicId), Narrow(systemId));
  if (!options.catalog.empty()) resolution.Read(options.catalog, {}, 1);
  return resolution.Result();
}

void WalkCatalogChain(const EntityManagerOptions& options, const Observer& observe, CatalogCache& cache) {
  if (options.catalog.empty()) return;
  CatalogResolution walk(cache, std::nullopt, std::nullopt, &observe);
  walk.Read(options.catalog, {}, 1);
}

}  // namespace vx
