#pragma once
// The output file of a host command. It is written as a new file beside the
// named one and takes the name only when the command keeps it, so that a
// failed or killed run leaves an earlier file under that name as it was, and
// no file of its own. It never replaces a file that the command reads: the
// files named before the run are refused at once, and the files the run
// opened are checked before the output takes its name. A file that is
// written in place (standard output's, or one in a folder that takes no new
// file) is held in a temporary file until then, and written only when the
// command keeps it, so that the checks come before its first byte.

#include <memory>
#include <string>
#include <vector>

namespace platform {
class PendingOutput;
class TemporaryFile;
}  // namespace platform

namespace vx {

class CommandOutput {
 public:
  CommandOutput();
  ~CommandOutput();

  // Begins the output `path` of `program`, which reads `inputs`. Empty when
  // it could be begun; else the line to print, "PROGRAM: PATH: REASON\n",
  // or "PROGRAM: cannot hold the output PATH in FOLDER: REASON\n".
  std::string Begin(const std::string& program, const std::string& path, const std::vector<std::string>& inputs);

  // The name under which the entity manager opens the output, and the name
  // that its reports give it: PATH, or "the output PATH held in FOLDER".
  const std::string& StreamPath() const;
  std::string StreamName() const;

  // Gives the output its name, unless it would replace one of `read` (the
  // files the run opened). Empty when kept; else the line to print, and the
  // output is dropped.
  std::string Keep(const std::vector<std::string>& read);

  // Drops the output: an earlier file under its name stays as it was.
  void Drop();

 private:
  std::string Report(const std::string& reason) const;
  // Writes the held text to the file written in place; empty when done.
  std::string WriteHeld();

  std::unique_ptr<platform::PendingOutput> pending_;
  std::unique_ptr<platform::TemporaryFile> held_;
  std::string heldPath_;  // the held file's name for the stream; empty when none is held
  std::string program_;
  std::string path_;
};

}  // namespace vx
