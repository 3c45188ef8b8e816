#include "ExternalIdentifier.h"

#include <optional>
#include <vector>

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

class CatalogResolution {
 public:
  CatalogResolution(CatalogCache& cache, std::optional<std::string> publicId, std::optional<std::string> systemId)
      : cache_(cache),
        publicKey_(publicId ? NormalizePublicIdentifier(*publicId) : std::string()),
        systemId_(systemId ? *systemId : std::string()),
        result_(systemId_) {}

  void Read(const std::string& path, int depth) {
    platform::FileStamp stamp;
    if (depth > kMaxCatalogNesting || !platform::StampFile(path.c_str(), &stamp)) return;
    for (const platform::FileIdentity& seen : seen_) {
      if (seen == stamp.identity) return;
    }
    // Held here: a catalog read again further down replaces the cache's copy.
    const std::shared_ptr<const CatalogFile> catalog = cache_.Find(path, stamp);
    if (catalog == nullptr) return;
    seen_.push_back(stamp.identity);
    for (const CatalogEntry& entry : catalog->entries) Apply(entry, depth);
  }

  const std::string& Result() const { return result_; }

 private:
  void Apply(const CatalogEntry& entry, int depth) {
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
      case CatalogEntryKind::Catalog: Read(key, depth + 1); break;
    }
  }

  // The first entry of a key length wins; only a longer key replaces it.
  void Offer(size_t keyLength, const std::string& file, const std::string& rest) {
    if (keyLength <= bestKey_) return;
    bestKey_ = keyLength;
    result_ = file + rest;
  }

  CatalogCache& cache_;
  std::string publicKey_;
  std::string systemId_;
  std::string result_;
  size_t bestKey_ = 0;
  std::vector<platform::FileIdentity> seen_;
};

}  // namespace

std::string ResolveExternalIdentifier(const EntityManagerOptions& options, const char16_t* publicId,
                                      const char16_t* systemId, CatalogCache& cache) {
  CatalogResolution resolution(cache, Narrow(publicId), Narrow(systemId));
  if (!options.catalog.empty()) resolution.Read(options.catalog, 1);
  return resolution.Result();
}

}  // namespace vx
