#include "JoinedCatalog.h"

#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/temporary_file.h"

namespace vx {

JoinedCatalog::JoinedCatalog(const char* program)
    : program_(program), joined_(std::make_unique<platform::TemporaryFile>()) {}

JoinedCatalog::~JoinedCatalog() = default;

bool JoinedCatalog::Option(const std::vector<std::string>& catalogs, std::string& option) {
  if (catalogs.size() == 1) {
    option = "-I " + catalogs[0];
    return true;
  }
  platform::ErrorCode error{};
  *joined_ = platform::TemporaryFile::Create(program_.c_str(), error);
  if (!joined_->IsOpen()) return false;
  std::string text;
  for (const std::string& catalog : catalogs) {
    std::error_code ignored;
    text += "CATALOG \"" + std::filesystem::absolute(catalog, ignored).string() + "\"\n";
  }
  if (platform::WriteFile(joined_->Handle(), text.data(), text.size()).Count != text.size()) return false;
  const std::string path = joined_->OpenPath();
  option = "-I " + path;
  if (path != joined_->Path()) joined_->RemoveName();
  return true;
}

}  // namespace vx
