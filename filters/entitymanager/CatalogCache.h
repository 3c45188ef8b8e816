#pragma once
// The catalogs read so far, each kept with the stamp its file had when it was
// read, so that resolving one identifier after another reads each catalog
// file once and not once per identifier. The library lives as long as its
// host keeps it loaded, and the user may edit a catalog between two parses:
// every look-up checks the file's stamp, and a file whose stamp moved is read
// again. A file changed within the margin before it was read could change
// again without its stamp moving; it is read again at every look-up until it
// has settled. A file that gives its bytes only once (a pipe, a FIFO, a
// terminal) cannot be read again: its text is kept for as long as its name
// leads to the same file.
//
// At the end of a look-up, past kMaxFiles the catalogs used longest ago are
// dropped, but never one that this look-up used, so that a chain of any size
// is read once however many look-ups go through it, nor a file that gives
// its bytes once.

#include <cstdint>
#include <list>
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
  // Catalog files kept beside those of the current look-up.
  static constexpr size_t kMaxFiles = 1024;

  explicit CatalogCache(int64_t settleMargin = kSettleMargin, size_t maxFiles = kMaxFiles)
      : settleMargin_(settleMargin), maxFiles_(maxFiles) {}

  // A look-up's bounds: every catalog it finds stays at least until the next
  // one ends.
  void BeginLookUp() { ++lookUp_; }
  void EndLookUp();

  // The catalog at `path`, whose stamp the caller has just taken: the one
  // kept when that stamp is the one it was read with, else read now. Null
  // when the file cannot be read, with the system's reason in `error`. May
  // throw std::bad_alloc.
  std::shared_ptr<const CatalogFile> Find(const std::string& path, const platform::FileStamp& stamp, int& error);

  // Files read since the cache was made, and files kept: what a test counts.
  uint64_t Reads() const { return reads_; }
  size_t Kept() const { return index_.size(); }

  // The one cache of the library.
  static CatalogCache& Shared();

 private:
  struct Entry {
    std::string path;
    platform::FileStamp stamp;
    bool settled;
    uint64_t lookUp;  // the look-up that used it last
    std::shared_ptr<const CatalogFile> catalog;
  };
  using Order = std::list<Entry>;

  int64_t settleMargin_;
  size_t maxFiles_;
  uint64_t reads_ = 0;
  uint64_t lookUp_ = 0;
  Order order_;  // the most recently used first
  std::unordered_map<std::string, Order::iterator> index_;
};

}  // namespace vx
