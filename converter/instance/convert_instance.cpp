#include "converter/instance/convert_instance.h"

#include <cassert>

#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/document_input.h"
#include "converter/io/file_positions.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/session.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

InstanceState Instance = {};
InstanceSink* Sink = nullptr;
bool StepSentEvent = false;

namespace {

void SelectNoTableModel() {}

// One piece of the instance, begun by the byte c.
Status RunStep(std::uint8_t c) {
  switch (c) {
    case '&':
      // The measuring pass reads the name as text, and writes no text.
      return InMeasuringPass() ? kOk : HandleReference();
    case '/':
      if (ShortTag) {
        const std::uint16_t element = Sink->TopMarkedOutputElement();
        if (element == kNoMarkedElement) break;
        if (Instance.TextContext == kCdataContext || Instance.TextContext == kRcdataContext)
          Instance.TextContext = kNoTextContext;
        Instance.StartOfContent = false;
        return SendElementEvent(element, ElementEvent::End);
      }
      break;
    case '<':
      return HandleMarkup();
    default:
      break;
  }
  return WriteTextChar(c);
}

// A failed step: the input goes back to just after c, in c's own source, the
// output loses what the step wrote, and c goes out as text. A failed write or
// an overflow ends the scan instead: retrying a write would duplicate bytes.
Status Recover(Status failed, std::uint8_t c) {
  if (failed == kNestingOverflow || failed == kShortWrite) return failed;
  // Element events are sent last in a step, and after one only the table
  // engine's statuses fail it.
  assert(!StepSentEvent || failed == kTableEventRefused || failed == kScratchFileFailed);
  SeekInputMark(Tables->StepInput);
  if (const Status status = DiscardOutputFrom(Props->OutputMark); status != kOk) return status;
  Sink->MarkupRecovered(failed, Tables->StepInput.Offset - 1);
  const Status status = WriteTextChar(c);
  return status == kNestingOverflow || status == kShortWrite ? status : kOk;
}

Status ScanInstance() {
  std::uint8_t c;
  if (const Status status = ReadInputByte(c); status != kOk) return status;
  for (;;) {
    if (const Status status = TellFile(Io.OutputHandle, Props->OutputMark); status != kOk) return status;
    Tables->StepInput = MarkInput();
    StepSentEvent = false;
    if (const Status status = RunStep(c); status != kOk) {
      if (const Status recovered = Recover(status, c); recovered != kOk) return recovered;
    }
    // Only this read leaves an entity text at its end.
    if (const Status status = ReadInputByte(c); status != kOk) return status;
  }
}

}  // namespace

InstanceTableHooks TableHooks = {SelectNoTableModel};

Status SendElementEvent(std::uint16_t element, ElementEvent event) {
  StepSentEvent = true;
  return Sink->DispatchElementEvent(element, event);
}

Status ConvertInstance(InstanceSink& sink) {
  Sink = &sink;
  TableHooks.SelectTableModel();
  if (!Tables->AttributeBuffer &&
      !(Tables->AttributeBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(kAttributeBufferSize))))
    return kOutOfMemory;
  EmptyAttributeList();
  Sink->ResetOutputStacks();
  Props->NetPending = 0;
  Instance = InstanceState{kNoTextContext, true, false};
  const Status status = ScanInstance();
  Sink = nullptr;
  return status;
}

}  // namespace sg2prs
