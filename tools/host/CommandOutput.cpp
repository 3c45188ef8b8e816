#include "CommandOutput.h"

#include <cstring>

#include "platform/file_identity.h"
#include "platform/pending_output.h"

namespace vx {
namespace {

// The first of `inputs` that is the file `path` names (through any link);
// null when none is, or when `path` is a character device, which a run may
// read and write at once.
const std::string* InputAt(const std::string& path, const std::vector<std::string>& inputs) {
  platform::FileIdentity output;
  if (platform::IsCharacterDevice(path.c_str()) || !platform::IdentifyFile(path.c_str(), &output)) return nullptr;
  for (const std::string& input : inputs) {
    platform::FileIdentity identity;
    if (platform::IdentifyFile(input.c_str(), &identity) && identity == output) return &input;
  }
  return nullptr;
}

std::string SameFileReason(const std::string& input) { return "is the input " + input + ", which is left as it is"; }

}  // namespace

CommandOutput::CommandOutput() : pending_(std::make_unique<platform::PendingOutput>()) {}

CommandOutput::~CommandOutput() = default;

const std::string& CommandOutput::StreamPath() const { return pending_->ReopenPath(); }

void CommandOutput::Drop() { pending_->Discard(); }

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
  if (pending_->IsOpen()) return {};
  if (const std::string* input = InputAt(path, inputs); error == platform::kSharingViolation && input)
    return Report(SameFileReason(*input));
  return Report(std::strerror(systemError));
}

std::string CommandOutput::Keep(const std::vector<std::string>& read) {
  if (const std::string* input = InputAt(path_, read)) {
    Drop();
    return Report(SameFileReason(*input));
  }
  int systemError = 0;
  if (pending_->Commit(&systemError) != platform::kNoError) return Report(std::strerror(systemError));
  return {};
}

}  // namespace vx
