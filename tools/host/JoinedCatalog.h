#pragma once
// The one catalog that a command hands the entity manager when the user names
// several: a temporary file whose CATALOG entries name each of them, in the
// order given. A catalog that gives its bytes only once (a pipe, a FIFO) is
// first copied into a temporary file of its own, since the entity manager
// reads a catalog again at a look-up that may find it changed. Each file
// lives as long as this object, and is read under a name that goes with the
// process where there is one, so that a killed run leaves no catalog behind.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TemporaryFile;
}

namespace vx {

class JoinedCatalog {
 public:
  // `program` begins the temporary file's name.
  explicit JoinedCatalog(const char* program);
  ~JoinedCatalog();

  // The entity manager's "-I PATH" option for `catalogs` (at least one): the
  // catalog itself (or its copy) when there is one, else the joined file.
  // Empty when the option is made; else the line to print: "PROGRAM: CATALOG:
  // REASON\n" for a catalog that could not be read, "PROGRAM: cannot copy
  // the catalog CATALOG into FOLDER: REASON\n" or "PROGRAM: cannot write the
  // joined catalog in FOLDER: REASON\n".
  std::string Option(const std::vector<std::string>& catalogs, std::string& option);

 private:
  // The name under which `catalog` is read as often as the entity manager
  // asks: its own, or its copy's. Empty when the copy failed, and then
  // `report` holds the line to print.
  std::string Readable(const std::string& catalog, std::string& report);

  std::string program_;
  std::unique_ptr<platform::TemporaryFile> joined_;
  std::vector<platform::TemporaryFile> copies_;
};

}  // namespace vx
