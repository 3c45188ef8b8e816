#pragma once
// The one catalog that a command hands the entity manager when the user names
// several: a temporary file whose CATALOG entries name each of them, in the
// order given. The file lives as long as this object, and is read under a
// name that goes with the process where there is one, so that a killed run
// leaves no catalog behind. (A catalog that gives its bytes only once, a pipe
// or a FIFO, is named as it is: the entity manager keeps what it read of it.)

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
  // catalog itself when there is one, else the joined file. Empty when the
  // option is made; else the line to print, "PROGRAM: cannot write the
  // joined catalog in FOLDER: REASON\n".
  std::string Option(const std::vector<std::string>& catalogs, std::string& option);

 private:
  std::string program_;
  std::unique_ptr<platform::TemporaryFile> joined_;
};

}  // namespace vx
