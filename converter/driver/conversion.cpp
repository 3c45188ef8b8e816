#include "converter/driver/conversion.h"

#include <string>

#include "converter/driver/current_attributes.h"
#include "converter/driver/document_files.h"
#include "converter/driver/element_info.h"
#include "converter/driver/session_lifecycle.h"
#include "converter/engine/engine_state.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/io/document_input.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/element_properties.h"
#include "converter/prolog/prolog_pass.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_passes.h"
#include "converter/tables/table_state.h"
#include "platform/file_identity.h"
#include "platform/message_sink.h"
#include "platform/scratch_file.h"
#include "platform/string_resources.h"
#include "platform/temporary_file.h"

namespace sg2prs {

namespace {

// Whether the document has a byte after its prolog. A file's size tells; a
// device or a pipe (which has none) is asked for the byte itself, which is
// then given back.
bool HoldsInstance() {
  const std::int64_t size = platform::FileSize(Io.InputHandle);
  if (size >= 0) return size != InstanceStart.Offset;
  std::uint8_t byte;
  // A failed read is reported as such by the conversion, not as emptiness.
  if (PeekInputByte(byte) != kOk) return Io.ReadError != platform::kNoError;
  return true;
}

// Everything up to the end of the instance; the first failure is the result.
Status Convert(const char* document, const char* lgc, const char* mapping, const char* output) {
  if (!OpenSession(lgc)) return kNotLoadable;
  AllowShortTags((Lgc->Features & kFeatureShortTag) != 0);
  ResetControlCharClasses();
  // The name the document is read under; messages name it as given.
  std::string reading;
  if (const Status status = PrepareDocument(document, reading); status != kOk) return status;
  // A prolog that cannot be parsed still leaves the offset where the pass got.
  RunPrologPass(reading.c_str(), &InstanceStart);

  if (InitIoBuffers() != kOk) return kOutOfMemory;
  if (!(Tables = ConversionHeap->New<TableState>())) return kOutOfMemory;
  if (!(Props = ConversionHeap->New<ElementProperties>())) return kOutOfMemory;
  // Without the list, values of #CURRENT attributes would be lost.
  if (const Status status = BuildCurrentAttributeList(); status != kOk) return status;
  if (const Status status = LoadElementInfo(mapping); status != kOk) return status;

  // Both are attempted, so both messages appear when both fail. The output
  // may replace none of the files the conversion reads.
  Io.InputHandle = OpenSgmlInput(reading.c_str(), document);
  platform::FileIdentity inputs[3];
  std::size_t known = 0;
  if (platform::IdentifyHandle(Io.InputHandle, &inputs[known])) ++known;
  for (const char* path : {lgc, mapping})
    if (platform::IdentifyFile(path, &inputs[known])) ++known;
  Io.OutputHandle = CreateOutputFile(output, std::span(inputs, known));
  if (!Io.InputHandle.IsValid() || !Io.OutputHandle.IsValid()) return kFileNotOpened;

  if (const Status status = PushFileInput(Io.InputHandle); status != kOk) return status;
  SeekInput(InstanceStart.Offset);
  if (!HoldsInstance()) {
    platform::ShowMessage(platform::LoadText(kInputErrorCaption),
                          platform::LoadText(InstanceStart.Offset == 0 ? kEmptyDocumentText : kPrologOnlyText),
                          platform::MessageIcon::Exclamation);
    return kNotLoadable;
  }

  Session->DataSeen = 0;
  InstallTableEngine();
  const Status scanned = ConvertInstance(*InstanceOutput);
  if (Io.ReadError != platform::kNoError) {
    // The document could not be read to its end: not a finished conversion.
    ShowFileError(document, Io.ReadError, kOpenErrorCaption, kCannotOpenDocumentText);
    return kFileNotOpened;
  }
  if (scanned == kWorkLimitPassed) return kOutOfMemory;
  if (scanned != kEndOfInput) return scanned;
  const Status closed = InstanceOutput->CloseAllOutputElements();
  const Status flushed = FlushOutput();
  if (closed != kOk) return closed;
  if (flushed != kOk) return flushed;
  // A write that a stage left to fail may have cost the output bytes, even
  // when every write after it went out: the conversion is then no whole one.
  return Io.WriteError != platform::kNoError ? kShortWrite : kOk;
}

// Releases everything of the conversion, whatever got made; each file is
// closed once.
void Teardown() {
  if (Props && ConversionHeap) {
    ConversionHeap->Free(Props->KindLetters);
    ConversionHeap->Free(Props);
  }
  Props = nullptr;
  CloseConversion();
  if (Session && Session->MappingHandle != 0) {
    CloseMappingSession(Session->MappingHandle);
    Session->MappingHandle = 0;
  }
  CloseSession();
}

}  // namespace

Status RunConversion(const char* document, const char* lgc, const char* mapping, const char* output) {
  ClearConversionState();
  output = output ? output : "";
  Status status = Convert(document ? document : "", lgc, mapping ? mapping : "", output);
  // A failed write is the one failure the stages cannot name: they know
  // neither the file nor the folder.
  if (status == kShortWrite) ShowOutputWriteError(output);
  if (status == kScratchFileFailed && TableScratchFile->Error() != platform::kNoError)
    ShowFileError(platform::TemporaryDirectory().c_str(), TableScratchFile->Error(), kWriteErrorCaption,
                  kCannotWriteTemporaryText);
  // Only a whole conversion takes the output's name.
  if (const Status finished = FinishOutputFile(output, status == kOk); status == kOk) status = finished;
  Teardown();
  return status;
}

}  // namespace sg2prs
