#include "converter/driver/document_files.h"

#include "converter/io/io_block.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/table_passes.h"
#include "converter/tables/table_state.h"
#include "platform/message_sink.h"
#include "platform/string_resources.h"

namespace sg2prs {

namespace {

struct ReasonText {
  platform::ErrorCode Error;
  std::uint32_t TextId;
};

constexpr ReasonText kReasons[] = {
    {platform::kFileNotFound, 600},      {platform::kPathNotFound, 603},
    {platform::kInvalidDrive, 603},      {platform::kAccessDenied, 601},
    {platform::kLockViolation, 601},     {platform::kNetworkAccessDenied, 601},
    {platform::kSharingViolation, 602},  {platform::kDiskFull, 604},
};

std::string_view ReasonFor(platform::ErrorCode error) {
  for (const ReasonText& reason : kReasons)
    if (reason.Error == error) return platform::LoadText(reason.TextId);
  return {};
}

}  // namespace

void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId) {
  const std::string text = platform::FormatText(platform::LoadText(formatId), {path ? path : "", ReasonFor(error)});
  platform::ShowMessage(platform::LoadText(captionId), text, platform::MessageIcon::Exclamation);
}

platform::FileHandle OpenSgmlInput(const char* path) {
  platform::ErrorCode error;
  platform::FileHandle file = platform::OpenFile(path, error);
  if (!file.IsValid()) ShowFileError(path, error, 400, 401);
  return file;
}

platform::FileHandle CreateOutputFile(const char* path) {
  platform::ErrorCode error;
  platform::FileHandle file = platform::CreateFile(path, error, Io.InputHandle);
  if (!file.IsValid()) ShowFileError(path, error, 500, 501);
  return file;
}

void CloseDocumentFiles() {
  platform::CloseFile(Io.InputHandle);
  platform::CloseFile(Io.OutputHandle);
}

void CloseConversion() {
  CloseDocumentFiles();
  if (Tables) {
    EndTableEngine();
    ConversionHeap->Free(Tables->AttributeBuffer);
    for (std::uint16_t i = 0; Tables->CurrentAttributeList && i < Tables->CurrentAttributeCount; ++i)
      ConversionHeap->Free(Tables->CurrentAttributeList[i].Value);
    ConversionHeap->Free(Tables->CurrentAttributeList);
    ConversionHeap->Free(Tables);
    Tables = nullptr;
  }
  FreeIoBuffers();
}

}  // namespace sg2prs
