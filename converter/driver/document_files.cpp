#include "converter/driver/document_files.h"

#include "converter/instance/table_hooks.h"
#include "converter/io/io_block.h"
#include "converter/output/attribute_lists.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "converter/tables/table_passes.h"
#include "converter/tables/table_state.h"
#include "platform/message_sink.h"
#include "platform/pending_output.h"
#include "platform/string_resources.h"

namespace sg2prs {

namespace {

// The tagged text of the conversion under way, until it is kept or dropped.
platform::PendingOutput PendingTaggedText;

}  // namespace

void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId) {
  const std::string text =
      platform::FormatText(platform::LoadText(formatId), {path ? path : "", platform::ReasonText(error)});
  platform::ShowMessage(platform::LoadText(captionId), text, platform::MessageIcon::Exclamation);
}

platform::FileHandle OpenSgmlInput(const char* path) {
  platform::ErrorCode error;
  platform::FileHandle file = platform::OpenFile(path, error);
  if (!file.IsValid()) ShowFileError(path, error, kOpenErrorCaption, kCannotOpenDocumentText);
  return file;
}

platform::FileHandle CreateOutputFile(const char* path, std::span<const platform::FileIdentity> inputs) {
  platform::ErrorCode error;
  PendingTaggedText = platform::PendingOutput::Create(path, inputs, error);
  if (!PendingTaggedText.IsOpen()) ShowFileError(path, error, kCreateErrorCaption, kCannotCreateText);
  return PendingTaggedText.Handle();
}

Status FinishOutputFile(const char* path, bool keep) {
  if (!PendingTaggedText.IsOpen()) return kOk;
  if (Io.OutputHandle == PendingTaggedText.Handle()) Io.OutputHandle = {};
  if (!keep) {
    PendingTaggedText.Discard();
    return kOk;
  }
  const platform::ErrorCode error = PendingTaggedText.Commit();
  if (error == platform::kNoError) return kOk;
  ShowFileError(path, error, kCreateErrorCaption, kCannotCreateText);
  return kFileNotOpened;
}

void CloseDocumentFiles() {
  platform::CloseFile(Io.InputHandle);
  FinishOutputFile(nullptr, false);
  platform::CloseFile(Io.OutputHandle);
}

void CloseConversion() {
  CloseDocumentFiles();
  if (Tables) {
    EndTableEngine();
    ConversionHeap->Free(Tables);
    Tables = nullptr;
  }
  if (ConversionHeap) ConversionHeap->Free(CurrentScan.AttributeBuffer);
  CurrentScan.AttributeBuffer = CurrentScan.NextAttribute = nullptr;
  ReleaseCurrentAttributes();
  FreeIoBuffers();
}

}  // namespace sg2prs
