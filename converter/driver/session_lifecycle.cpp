#include "converter/driver/session_lifecycle.h"

#include <cstring>

#include "converter/engine/element_stack.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"
#include "converter/instance/instance_state.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/char_classes.h"
#include "converter/io/io_block.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_loader.h"
#include "converter/lgc/lgc_status.h"
#include "converter/output/attribute_lists.h"
#include "converter/output/element_properties.h"
#include "converter/output/table_hooks.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

InstanceStartRecord InstanceStart = {};

void ClearConversionState() {
  Session = nullptr;
  Lgc = nullptr;
  LgcSections = nullptr;
  Tables = nullptr;
  Props = nullptr;
  InstanceStart = InstanceStartRecord{};
  ShortTag = 0;
  CurrentScan = ScanState{};
  CurrentAttributeList = nullptr;
  CurrentAttributeCount = 0;
  TableReading = TableReadingState{kNoTablePass, false};
  ClearIoBlock();
}

int OpenSession(const char* lgcPath) {
  if (!lgcPath || !*lgcPath) {
    // No file to open is said as a file that cannot be opened.
    ShowLgcError("", lgc::kLgcCannotOpen);
    return 0;
  }
  ConversionHeap = platform::Heap::Create();
  if (!ConversionHeap) return 0;
  Session = ConversionHeap->New<ConversionSession>();
  Lgc = ConversionHeap->New<LgcDescriptor>();
  if (!Session || !Lgc) {
    CloseSession();
    return 0;
  }
  Session->Descriptor = Lgc;
  LgcSections = Lgc->Sections;
  Session->Journal = SelectStreamBuffer(CreateStreamBuffer(kJournalBufferSize, kDefaultStreamBlock));
  if (!Session->Journal) {
    CloseSession();
    return 0;
  }
  if (LoadLgcFile(lgcPath, Lgc) != 0) return 0;
  // A document level that cannot be opened (its first pool refused) leaves
  // no engine to convert with.
  if (ResetSession() != 0) return 0;
  return 1;
}

void UnloadLgc() {
  FreeLgcDescriptor(Lgc);
  Lgc = nullptr;
  LgcSections = nullptr;
}

void CloseSession() {
  if (!ConversionHeap) return;
  UnloadLgc();
  if (Session) {
    SelectStreamBuffer(nullptr);
    DestroyStreamBuffer(Session->Journal);
    Session->Journal = nullptr;
    FreeEnginePools(*Session);
    ConversionHeap->Free(Session);
    Session = nullptr;
  }
  platform::Heap::Destroy(ConversionHeap);
  ConversionHeap = nullptr;
}

int ResetSession() {
  Session->Depth = -1;
  Session->Level = 0;
  if (OpenElement(kDocumentElement) != 0) return 1;
  Session->Level = Session->Depth;
  Session->PendingToken = 0;
  Session->StateBits = 0;
  Session->ImpliedCount = 0;
  Session->TagCount = 0;
  if (Lgc->WorkArea) std::memset(Lgc->WorkArea, 0, Lgc->WorkAreaSize);
  return 0;
}

void ResetControlCharClasses() {
  for (int byte = 0; byte < 32; ++byte)
    if (byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') Lgc->CharClasses[byte] = 0;
  for (int byte = 128; byte < 256; ++byte) Lgc->CharClasses[byte] |= kDataChar;
}

}  // namespace sg2prs
