/*
 * Sends a command's output to its named path without replacing an input. Begin opens a
 * PendingOutput with the inputs' identities. When that output lies in place on a file of known
 * size, the text is first held in a temporary file. The run writes to StreamPath. Keep then checks
 * again, copies any held text over and commits, while Drop closes and discards both.
 */
#include "CommandOutput.h"

#include <cstring>

#include "platform/file.h"
#include "platform/file_identity.h"
#include "platform/pending_output.h"
#include "platform/temporary_file.h"

namespace vx {
namespace {

// The first of `inputs` that is the file `path` names (through any link);
// null when none is, or when `path` is a character device, which a run may
// read and write at once.
const std::string* InputAt(const std::string& path, const std::vector<std::string>& inputs) {
  platform::FileIdentity output;
  // A character device such as a terminal never matches an input, and a path that does not exist
  // yet matches nothing.
  if (platform::IsCharacterDevice(path.c_str()) || !platform::IdentifyFile(path.c_str(), &output)) return nullptr;
  for (const std::string& input : inputs) {
    platform::FileIdentity identity;
    if (platform::IdentifyFile(input.c_str(), &identity) && identity == output) return &input;
  }
  return nullptr;
}

std::string SameFileReason(const std::string& input) { return "is the input " + input + ", which is left as it is"; }

}  // namespace

CommandOutput::CommandOutput()
    : pending_(std::make_unique<platform::PendingOutput>()), held_(std::make_unique<platform::TemporaryFile>()) {}

CommandOutput::~CommandOutput() = default;

// While text is held the run writes into the temporary file; otherwise it writes to the path that
// the pending output gives.
const std::string& CommandOutput::StreamPath() const { return heldPath_.empty() ? pending_->ReopenPath() : heldPath_; }

std::string CommandOutput::StreamName() const {
  return heldPath_.empty() ? path_ : "the output " + path_ + " held in " + platform::TemporaryDirectory();
}

void CommandOutput::Drop() {
  held_->Close();
  heldPath_.clear();
  pending_->Discard();
}

std::string CommandOutput::Report(const std::string& reason) const {
  return program_ + ": " + path_ + ": " + reason + "\n";
}

std::string CommandOutput::Begin(const std::string& program, const std::string& path,
                                 const std::vector<std::string>& inputs) {
  program_ = program;
  path_ = path;
  std::vector<platform::FileIdentity> identities;
  for (const std::string& input : inputs) {
    platform::FileIdentity identity;
    if (platform::IdentifyFile(input.c_str(), &identity)) identities.push_back(identity);
  }
  platform::ErrorCode error = platform::kNoError;
  int systemError = 0;
  *pending_ = platform::PendingOutput::Create(path.c_str(), identities, error, &systemError);
  // A device, a pipe or a FIFO takes the text as it comes.
  if (pending_->IsOpen() && (!pending_->InPlace() || platform::FileSize(pending_->Handle()) < 0)) return {};
  if (pending_->IsOpen()) {
    *held_ = platform::TemporaryFile::Create(program.c_str(), error, &systemError);
    held_->RemoveNameIfReopenable();
    if (held_->IsOpen()) {
      heldPath_ = held_->OpenPath();
      return {};
    }
    Drop();
    return program + ": cannot hold the output " + path + " in " + platform::TemporaryDirectory() + ": " +
           std::strerror(systemError) + "\n";
  }
  // A sharing violation on a path that is one of the inputs is reported by that input's name; any
  // other failure by the system's reason.
  if (const std::string* input = InputAt(path, inputs); error == platform::kSharingViolation && input)
    return Report(SameFileReason(*input));
  return Report(std::strerror(systemError));
}

std::string CommandOutput::Keep(const std::vector<std::string>& read) {
  // Checked against the files the run read, which may include files that Begin was not given.
  if (const std::string* input = InputAt(path_, read)) {
    Drop();
    return Report(SameFileReason(*input));
  }
  if (held_->IsOpen()) {
    if (const std::string report = WriteHeld(); !report.empty()) {
      Drop();
      return report;
    }
  }
  int systemError = 0;
  if (pending_->Commit(&systemError) != platform::kNoError) return Report(std::strerror(systemError));
  return {};
}

std::string CommandOutput::WriteHeld() {
  const platform::FileHandle out = pending_->Handle();
  // Standard output's file takes the text where the descriptor stands (a
  // shell's ">" has emptied it, its ">>" appends); any other is emptied.
  platform::ErrorCode error = pending_->SharesDescriptor() ? platform::kNoError : platform::TruncateFile(out, 0);
  // The held file is read from its start, whatever offset the run left; a zero or negative size
  // copies nothing.
  if (error == platform::kNoError) error = platform::SeekFile(held_->Handle(), 0, platform::SeekFrom::Start).Error;
  const std::int64_t size = platform::FileSize(held_->Handle());
  if (error == platform::kNoError && size > 0)
    error = platform::CopyBytes(held_->Handle(), out, static_cast<std::uint64_t>(size)).Error;
  held_->Close();
  heldPath_.clear();
  // The held file is closed whether or not the copy worked, and an error is reported by its errno
  // text.
  return error == platform::kNoError ? std::string() : Report(std::strerror(platform::ErrnoOf(error)));
}

}  // namespace vx
