#include "CatalogCache.h"

namespace vx {

std::shared_ptr<const CatalogFile> CatalogCache::Find(const std::string& path, const platform::FileStamp& stamp,
                                                      int& error) {
  error = 0;
  const auto found = index_.find(path);
  if (found != index_.end()) {
    Entry& kept = *found->second;
    kept.lookUp = lookUp_;
    order_.splice(order_.begin(), order_, found->second);
    // A file that gives its bytes once stands while the name leads to it.
    const bool current =
        kept.stamp.readsOnce ? kept.stamp.identity == stamp.identity : kept.settled && kept.stamp == stamp;
    if (current) return kept.catalog;
  }
  // Asked before the read, so that the text read is no older than the answer.
  const bool settled = platform::IsSettled(stamp, settleMargin_);
  ++reads_;
  std::shared_ptr<const CatalogFile> catalog = ReadCatalogFile(path, error);
  if (catalog == nullptr) {
    if (found != index_.end()) {
      order_.erase(found->second);
      index_.erase(found);
    }
    return nullptr;
  }
  if (found != index_.end()) {
    *found->second = {path, stamp, settled, lookUp_, catalog};
  } else {
    order_.push_front({path, stamp, settled, lookUp_, catalog});
    try {
      index_.emplace(path, order_.begin());
    } catch (...) {
      order_.pop_front();
      throw;
    }
  }
  return catalog;
}

void CatalogCache::EndLookUp() {
  // Entries of the look-up stand at the front: the walk from the back stops
  // at the first of them.
  auto at = order_.end();
  while (index_.size() > maxFiles_ && at != order_.begin()) {
    --at;
    if (at->lookUp == lookUp_) return;
    if (at->stamp.readsOnce) continue;
    index_.erase(at->path);
    at = order_.erase(at);
  }
}

CatalogCache& CatalogCache::Shared() {
  static CatalogCache cache;
  return cache;
}

}  // namespace vx
