#include "CatalogCache.h"

namespace vx {

std::shared_ptr<const CatalogFile> CatalogCache::Find(const std::string& path, const platform::FileStamp& stamp) {
  const auto found = files_.find(path);
  if (found != files_.end() && found->second.settled && found->second.stamp == stamp) return found->second.catalog;
  // Asked before the read, so that the text read is no older than the answer.
  const bool settled = platform::IsSettled(stamp, settleMargin_);
  ++reads_;
  std::shared_ptr<const CatalogFile> catalog = ReadCatalogFile(path);
  if (catalog == nullptr) {
    if (found != files_.end()) files_.erase(found);
    return nullptr;
  }
  if (found != files_.end()) {
    found->second = {stamp, settled, catalog};
  } else {
    if (files_.size() >= kMaxFiles) files_.clear();
    files_.emplace(path, Kept{stamp, settled, catalog});
  }
  return catalog;
}

CatalogCache& CatalogCache::Shared() {
  static CatalogCache cache;
  return cache;
}

}  // namespace vx
