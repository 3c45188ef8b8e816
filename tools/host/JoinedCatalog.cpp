#include "JoinedCatalog.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/temporary_file.h"

namespace vx {
namespace {

// A pipe or a FIFO gives its bytes once. A character device is read as it
// is: /dev/null, the usual empty catalog, reads the same at every look-up.
bool GivesItsBytesOnce(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return std::filesystem::is_fifo(status) || std::filesystem::is_socket(status);
}

}  // namespace

JoinedCatalog::JoinedCatalog(const char* program)
    : program_(program), joined_(std::make_unique<platform::TemporaryFile>()) {}

JoinedCatalog::~JoinedCatalog() = default;

std::string JoinedCatalog::Readable(const std::string& catalog, std::string& report) {
  if (!GivesItsBytesOnce(catalog)) return catalog;
  platform::ErrorCode error{};
  platform::FileHandle source = platform::OpenFile(catalog.c_str(), error);
  if (!source.IsValid()) {
    report = program_ + ": " + catalog + ": " + std::strerror(platform::ErrnoOf(error)) + "\n";
    return {};
  }
  int systemError = 0;
  platform::TemporaryFile copy = platform::TemporaryFile::Create(program_.c_str(), error, &systemError);
  copy.RemoveNameIfReopenable();
  bool readFailed = false;
  if (copy.IsOpen()) {
    error = copy.CopyToEnd(source, readFailed);
    systemError = platform::ErrnoOf(error);
  }
  platform::CloseFile(source);
  if (error != platform::kNoError) {
    report = readFailed ? program_ + ": " + catalog + ": " + std::strerror(systemError) + "\n"
                        : program_ + ": cannot copy the catalog " + catalog + " into " +
                              platform::TemporaryDirectory() + ": " + std::strerror(systemError) + "\n";
    return {};
  }
  copies_.push_back(std::move(copy));
  return copies_.back().OpenPath();
}

std::string JoinedCatalog::Option(const std::vector<std::string>& catalogs, std::string& option) {
  std::vector<std::string> readable;
  for (const std::string& catalog : catalogs) {
    std::string report;
    readable.push_back(Readable(catalog, report));
    if (!report.empty()) return report;
  }
  if (readable.size() == 1) {
    option = "-I " + readable[0];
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
  for (const std::string& catalog : readable) {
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
