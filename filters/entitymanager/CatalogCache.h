#pragma once
// The catalogs read so far, each kept with the stamp its file had when it was
// read, so that resolving one identifier after another reads each catalog
// file once and not once per identifier. The library lives as long as its
// host keeps it loaded, and the user may edit a catalog between two parses:
// every look-up checks the file's stamp, and a file whose stamp moved is read
// again. A file changed within the margin before it was read could change
// again without its stamp moving; it is read again at every look-up until it
// has settled.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "CatalogFile.h"
#include "platform/file_identity.h"

namespace vx {

class CatalogCache {
 public:
  // Longer than the coarsest tick of a common file system's times.
  static constexpr int64_t kSettleMargin = 2'000'000'000;
  // Catalog paths kept at most; past that the cache starts afresh.
  static constexpr size_t kMaxFiles = 1024;

  explicit CatalogCache(int64_t settleMargin = kSettleMargin) : settleMargin_(settleMargin) {}

  // The catalog at `path`, whose stamp the caller has just taken: the one
  // kept when that stamp is the one it was read with, else read now. Null
  // when the file cannot be opened. May throw std::bad_alloc.
  std::shared_ptr<const CatalogFile> Find(const std::string& path, const platform::FileStamp& stamp);

  // Files read since the cache was made: what a test counts.
  uint64_t Reads() const { return reads_; }

  // The one cache of the library.
  static CatalogCache& Shared();

 private:
  struct Kept {
    platform::FileStamp stamp;
    bool settled;
    std::shared_ptr<const CatalogFile> catalog;
  };

  int64_t settleMargin_;
  uint64_t reads_ = 0;
  std::unordered_map<std::string, Kept> files_;
};

}  // namespace vx
