#pragma once
// The catalogs that a command's look-ups read, asked of the entity manager
// before the run: what the output must not replace, and the catalogs that
// are named but not read, which the user is told of. The library stays
// loaded while this object lives, so that the run finds the catalogs as the
// walk read them (one that gives its bytes only once among them).

#include <string>
#include <vector>

#include "FilterLibrary.h"

namespace vx {

// A catalog named but not read.
struct ChainFile {
  std::string path;     // as its entry names it
  std::string namedIn;  // the catalog that names it; empty for the option's own
  bool tooDeep;         // named past the nesting limit; else it could not be read
  int error;            // for one that could not be read, the system's reason
};

class CatalogChain {
 public:
  // Loads the entity manager at `library` and walks the catalogs of the
  // entity options `options` ("-I PATH"). Empty when walked; else the
  // loader's text.
  std::string Walk(const std::string& library, const std::string& options);

  // The files of the chain: every file read and every one a DELEGATE entry
  // names, then those not read (a file read through one entry is not among
  // them, whatever another entry that names it met).
  const std::vector<std::string>& Catalogs() const { return catalogs_; }
  const std::vector<ChainFile>& NotRead() const { return notRead_; }

 private:
  FilterLibrary library_;
  std::vector<std::string> catalogs_;
  std::vector<ChainFile> notRead_;
};

}  // namespace vx
