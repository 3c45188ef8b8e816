#include "JoinedCatalog.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/temporary_file.h"

namespace vx {

JoinedCatalog::JoinedCatalog(const char* program)
    : program_(program), joined_(std::make_unique<platform::TemporaryFile>()) {}

JoinedCatalog::~JoinedCatalog() = default;

std::string JoinedCatalog::Option(const std::vector<std::string>& catalogs, std::string& option) {
  if (catalogs.size() == 1) {
    option = "-I " + catalogs[0];
    return {};
  }
  platform::ErrorCode error{};
  // The system's reason: a missing folder is "No such file or directory".
  int systemError = 0;
  *joined_ = platform::TemporaryFile::Create(program_.c_str(), error, &systemError);
  // The entity manager reads the file under a name that goes with the
  // process: its own name can go before it is written.
  joined_->RemoveNameIfReopenable();
  std::string text;
  for (const std::string& catalog : catalogs) {
    std::error_code ignored;
    text += "CATALOG \"" + std::filesystem::absolute(catalog, ignored).string() + "\"\n";
  }
  if (joined_->IsOpen()) {
    const platform::Transfer put = platform::WriteFile(joined_->Handle(), text.data(), text.size());
    error = put.Count == text.size() ? platform::kNoError : put.Error;
    systemError = platform::ErrnoOf(error);
  }
  if (error != platform::kNoError) {
    joined_->Close();
    return program_ + ": cannot write the joined catalog in " + platform::TemporaryDirectory() + ": " +
           std::strerror(systemError) + "\n";
  }
  option = "-I " + joined_->OpenPath();
  return {};
}

}  // namespace vx
