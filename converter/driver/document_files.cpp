#include "converter/driver/document_files.h"

#include <cerrno>

#include "converter/instance/table_hooks.h"
#include "converter/io/io_block.h"
#include "converter/output/attribute_lists.h"
#include "converter/prolog/parameter_entities.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "converter/tables/table_passes.h"
#include "converter/tables/table_state.h"
#include "platform/message_sink.h"
#include "platform/pending_output.h"
#include "platform/string_resources.h"
#include "platform/temporary_file.h"

namespace sg2prs {

namespace {

// The tagged text of the conversion under way, until it is kept or dropped.
platform::PendingOutput PendingTaggedText;
// The text for an output written in place, until the conversion has made
// it: such an output could not give back what a conversion takes back (after
// a markup error, or a table given up), nor keep its earlier bytes through a
// failed conversion.
platform::TemporaryFile HeldTaggedText;
// The copy of a document that gives its bytes only once.
platform::TemporaryFile DocumentCopy;

// Writes the held text into the output, which loses its earlier bytes only
// now; a descriptor of the process (/dev/stdout) gets it where it stands.
platform::ErrorCode WriteHeldText() {
  const platform::FileHandle out = PendingTaggedText.Handle();
  const platform::FileHandle held = HeldTaggedText.Handle();
  const std::int64_t size = platform::FileSize(held);
  if (size < 0) return platform::MapErrno(EBADF);
  if (!PendingTaggedText.SharesDescriptor() && platform::FileSize(out) >= 0)
    if (const platform::ErrorCode error = platform::TruncateFile(out, 0); error != platform::kNoError) return error;
  if (const platform::ErrorCode error = platform::SeekFile(held, 0, platform::SeekFrom::Start).Error;
      error != platform::kNoError)
    return error;
  const platform::Transfer put = platform::CopyBytes(held, out, static_cast<std::uint64_t>(size));
  if (put.Error != platform::kNoError) return put.Error;
  return put.Count == static_cast<std::uint64_t>(size) ? platform::kNoError : platform::kDiskFull;
}

}  // namespace

void ShowFileError(const char* path, platform::ErrorCode error, std::uint32_t captionId, std::uint32_t formatId) {
  const std::string text =
      platform::FormatText(platform::LoadText(formatId), {path ? path : "", platform::ReasonText(error)});
  platform::ShowMessage(platform::LoadText(captionId), text, platform::MessageIcon::Exclamation);
}

Status PrepareDocument(const char* document, std::string& reading) {
  reading = document;
  if (!platform::ReadsOnce(document)) return kOk;
  platform::ErrorCode error;
  platform::FileHandle source = platform::OpenFile(document, error);
  if (!source.IsValid()) {
    ShowFileError(document, error, kOpenErrorCaption, kCannotOpenDocumentText);
    return kFileNotOpened;
  }
  DocumentCopy = platform::TemporaryFile::Create("OSD", error);
  // Read again under the descriptor's name where there is one: its own
  // name goes before the copy is written.
  DocumentCopy.RemoveNameIfReopenable();
  bool readFailed = false;
  if (DocumentCopy.IsOpen()) error = DocumentCopy.CopyToEnd(source, readFailed);
  platform::CloseFile(source);
  if (error == platform::kNoError) {
    reading = DocumentCopy.OpenPath();
    return kOk;
  }
  DocumentCopy.Close();
  if (readFailed)
    ShowFileError(document, error, kOpenErrorCaption, kCannotOpenDocumentText);
  else
    ShowFileError(platform::TemporaryDirectory().c_str(), error, kCreateErrorCaption, kCannotCreateTemporaryText);
  return kFileNotOpened;
}

platform::FileHandle OpenSgmlInput(const char* path, const char* shownAs) {
  platform::ErrorCode error;
  platform::FileHandle file = platform::OpenFile(path, error);
  if (!file.IsValid()) ShowFileError(shownAs ? shownAs : path, error, kOpenErrorCaption, kCannotOpenDocumentText);
  return file;
}

platform::FileHandle CreateOutputFile(const char* path, std::span<const platform::FileIdentity> inputs) {
  platform::ErrorCode error;
  PendingTaggedText = platform::PendingOutput::Create(path, inputs, error);
  if (!PendingTaggedText.IsOpen()) {
    ShowFileError(path, error, kCreateErrorCaption, kCannotCreateText);
    return {};
  }
  if (!PendingTaggedText.InPlace()) return PendingTaggedText.Handle();
  HeldTaggedText = platform::TemporaryFile::Create("OSO", error);
  HeldTaggedText.RemoveName();  // nothing opens it again by name
  if (!HeldTaggedText.IsOpen()) {
    ShowFileError(platform::TemporaryDirectory().c_str(), error, kCreateErrorCaption, kCannotCreateTemporaryText);
    PendingTaggedText.Discard();
    return {};
  }
  return HeldTaggedText.Handle();
}

Status FinishOutputFile(const char* path, bool keep) {
  if (!PendingTaggedText.IsOpen()) return kOk;
  if (Io.OutputHandle == PendingTaggedText.Handle() || Io.OutputHandle == HeldTaggedText.Handle()) Io.OutputHandle = {};
  if (!keep) {
    HeldTaggedText.Close();
    PendingTaggedText.Discard();
    return kOk;
  }
  if (HeldTaggedText.IsOpen()) {
    const platform::ErrorCode error = WriteHeldText();
    HeldTaggedText.Close();
    if (error != platform::kNoError) {
      PendingTaggedText.Discard();
      ShowFileError(path, error, kWriteErrorCaption, kCannotWriteText);
      return kShortWrite;
    }
  }
  const platform::ErrorCode error = PendingTaggedText.Commit();
  if (error == platform::kNoError) return kOk;
  ShowFileError(path, error, kCreateErrorCaption, kCannotCreateText);
  return kFileNotOpened;
}

void ShowOutputWriteError(const char* path) {
  if (HeldTaggedText.IsOpen())
    ShowFileError(platform::TemporaryDirectory().c_str(), Io.WriteError, kWriteErrorCaption, kCannotWriteTemporaryText);
  else
    ShowFileError(path, Io.WriteError, kWriteErrorCaption, kCannotWriteText);
}

void CloseDocumentFiles() {
  platform::CloseFile(Io.InputHandle);
  IgnoreStatus(FinishOutputFile(nullptr, false));  // an output dropped has nothing to fail
  platform::CloseFile(Io.OutputHandle);
  DocumentCopy.Close();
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
  ReleaseParameterEntities();
  FreeIoBuffers();
}

}  // namespace sg2prs
