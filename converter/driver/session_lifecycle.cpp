#include "converter/driver/session_lifecycle.h"

#include <cstring>

#include "converter/driver/document_files.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"
#include "converter/instance/instance_state.h"
#include "converter/io/char_classes.h"
#include "converter/io/io_block.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_loader.h"
#include "converter/lgc/lgc_status.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/output_stack.h"
#include "converter/prolog/prolog_context.h"
#include "converter/session/conversion_heap.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

InstanceStartRecord InstanceStart = {};

namespace {

// The driver's own: where the instance starts, and the document's copy and
// the output file, which a conversion that is cut short leaves open.
void ResetDriverState() {
  InstanceStart = InstanceStartRecord{};
  CloseDocumentFiles();
}

// Every process-wide record of the converter, by the stage that keeps it,
// each stage from the bottom up with the reset that starts it afresh.
//   session   ConversionHeap is made by OpenSession and destroyed by
//             CloseSession; Settings are no conversion's state and stay.
//   io        Io.
//   lgc       Lgc and LgcSections.
//   engine    Session and Engine.
//   prolog    Prolog; the symbol table's level seed runs on, as its Part asks.
//   mapping   Mapping; a session still open is closed.
//   output    Output, Props, and the hooks TableSteps and TableReading.
//   instance  Instance, and the hooks TableHooks and CurrentScan;
//             InstanceOutput, the stage the scanner hands its events to, is
//             a setting that tests change, and stays.
//   tables    Tables and TableEngine; TableScratchFile, where the row records
//             go, and TableModelSlots, the built-in models, are settings that
//             tests change, and stay.
//   driver    InstanceStart, the document's copy and the pending output file.
constexpr void (*kStageResets[])() = {
    ResetIoState,     ResetLgcState,      ResetEngineState, ResetPrologState, ResetMappingState,
    ResetOutputState, ResetInstanceState, ResetTableState,  ResetDriverState,
};

}  // namespace

void ClearConversionState() {
  for (void (*reset)() : kStageResets) reset();
}

bool OpenSession(const char* lgcPath) {
  if (!lgcPath || !*lgcPath) {
    // No file to open is said as a file that cannot be opened.
    ShowLgcError("", lgc::kLgcCannotOpen);
    return false;
  }
  ConversionHeap = platform::Heap::Create();
  if (!ConversionHeap) return false;
  Session = ConversionHeap->New<ConversionSession>();
  Lgc = ConversionHeap->New<LgcDescriptor>();
  if (!Session || !Lgc) {
    CloseSession();
    return false;
  }
  Session->Descriptor = Lgc;
  LgcSections = Lgc->Sections;
  Session->Journal = SelectStreamBuffer(CreateStreamBuffer(kJournalBufferSize, kDefaultStreamBlock));
  if (!Session->Journal) {
    CloseSession();
    return false;
  }
  if (LoadLgcFile(lgcPath, Lgc) != 0) return false;
  // A document level that cannot be opened (its first pool refused) leaves
  // no engine to convert with.
  return ResetSession();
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

bool ResetSession() {
  Session->Depth = -1;
  Session->Level = 0;
  if (!OpenElement(kDocumentElement)) return false;
  Session->Level = Session->Depth;
  Session->PendingToken = 0;
  Session->StateBits = 0;
  Session->ImpliedCount = 0;
  Session->TagCount = 0;
  if (Lgc->WorkArea) std::memset(Lgc->WorkArea, 0, Lgc->WorkAreaSize);
  return true;
}

void ResetControlCharClasses() {
  for (int byte = 0; byte < 32; ++byte)
    if (byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') Lgc->CharClasses[byte] = 0;
  for (int byte = 128; byte < 256; ++byte) Lgc->CharClasses[byte] |= kDataChar;
}

}  // namespace sg2prs
