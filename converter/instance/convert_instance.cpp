#include "converter/instance/convert_instance.h"

#include <algorithm>
#include <cassert>

#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/document_input.h"
#include "converter/io/script_output.h"
#include "converter/output/element_properties.h"
#include "converter/output/table_hooks.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

InstanceState Instance;

namespace {

// One piece of the instance, begun by the byte c.
Status RunStep(std::uint8_t c) {
  if (Instance.Sections.Text != SectionText::Markup) return RunSectionTextStep(c);
  switch (c) {
    case '&': return HandleReference();
    case '/':
      if (Instance.ShortTag) {
        const std::uint16_t element = Instance.Sink->TopMarkedOutputElement();
        if (element == kNoMarkedElement) break;
        if (Instance.TextContext == kCdataContext || Instance.TextContext == kRcdataContext)
          Instance.TextContext = kNoTextContext;
        Instance.StartOfContent = false;
        return SendElementEvent(element, ElementEvent::End);
      }
      break;
    case '<': return HandleMarkup();
    case ']':
      if (EndIncludedSection()) return kOk;
      break;
    default: break;
  }
  return RunTextStep(c);
}

// Inside a table, memory running out leaves the table's state half made
// (a model block missing, the journal not rewound): the scan ends too. So
// it does once an element event has been sent: the engine, the rules or a
// table model have then lost part of what they hold.
bool EndsScan(Status status) {
  return status == kNestingOverflow || status == kShortWrite || status == kScratchFileFailed ||
         status == kWorkLimitPassed ||
         (status == kOutOfMemory && (TableReading.Pass != kNoTablePass || Instance.StepSentEvent));
}

// Follows the table engine's passes for the marked sections, looking after
// every step and before a table is given up. A table begins in a step that
// leaves the marked sections as they were when it began, where both its
// passes start; the start of its writing pass has moved the input back
// there.
void FollowTablePasses() {
  const TablePass now = TableReading.Pass;
  if (now == Instance.PassSeen) return;
  if (now == kMeasuringPass) Instance.SectionsAtTable = Instance.Sections;
  if (now == kWritingPass && Instance.PassSeen == kMeasuringPass) Instance.Sections = Instance.SectionsAtTable;
  Instance.PassSeen = now;
}

// The table is read again from its start, as ordinary content, with the
// marked sections that were open there.
Status Abandon() {
  FollowTablePasses();
  const Status status = TableHooks.AbandonTable ? TableHooks.AbandonTable() : kOk;
  Instance.Sections = Instance.SectionsAtTable;
  Instance.PassSeen = TableReading.Pass;
  return status;
}

// A failed step: the input goes back to just after c, in c's own source, the
// output loses what the step wrote, and c goes out as text. A failed write,
// an overflow or a failed scratch file ends the scan instead: retrying a
// write would duplicate bytes. A table refusal in the measuring pass gives
// the table up; in the writing pass the refused markup becomes text of the
// current cell, keeping what the step opened, and only a refusal of text
// gives the table up. After that, reading goes on at the table's start.
Status Recover(Status failed, std::uint8_t c) {
  if (EndsScan(failed)) return failed;
  const bool refused = failed == kTableEventRefused;
  if (refused && (TableReading.Pass == kMeasuringPass || (TableReading.Pass == kWritingPass && Instance.StepIsText)))
    return Abandon();
  // Element events are sent last in a step, and after one only the table
  // engine's statuses fail it.
  assert(!Instance.StepSentEvent || failed == kTableEventRefused || failed == kOutOfMemory);
  SeekInputMark(CurrentScan.StepInput);
  if (!(refused && TableReading.Pass == kWritingPass))
    if (const Status status = DiscardOutputFrom(Instance.OutputMark); status != kOk) return status;
  Instance.Sink->MarkupRecovered(failed, CurrentScan.StepInput.Offset - 1);
  const Status status = WriteTextChar(c);
  if (status == kTableEventRefused && TableReading.Pass != kNoTablePass) return Abandon();
  return EndsScan(status) ? status : kOk;
}

// The end of the input inside a measured table gives the table up.
Status ReadNext(std::uint8_t& c) {
  for (;;) {
    const Status status = ReadInputByte(c);
    if (status != kEndOfInput || TableReading.Pass != kMeasuringPass || !TableHooks.AbandonTable) return status;
    if (const Status abandoned = Abandon(); abandoned != kOk) return abandoned;
  }
}

// The lowest journal position a rewind can still reach as a step begins:
// the engine rewinds only within a step, and the table engine as far as it
// says (back to the start of the table it is reading, in either pass,
// unless it keeps the engine's state at that start aside).
std::uint64_t JournalFloor() {
  if (TableReading.Pass == kNoTablePass || !TableHooks.TableJournalFloor) return CurrentScan.StepJournalMark;
  return std::min(CurrentScan.StepJournalMark, TableHooks.TableJournalFloor());
}

Status ScanInstance() {
  std::uint8_t c;
  if (const Status status = ReadInputByte(c); status != kOk) return status;
  for (;;) {
    Instance.OutputMark = OutputPosition();
    CurrentScan.StepInput = MarkInput();
    CurrentScan.StepJournalMark = Instance.Sink->GetJournalPosition();
    Instance.Sink->SetJournalFloor(JournalFloor());
    Instance.StepSentEvent = false;
    Instance.StepIsText = false;
    // A table's end in its measuring pass has moved the input back to the
    // table's start: the step is over.
    if (const Status status = RunStep(c); status != kOk && status != kRestartDispatch) {
      if (const Status recovered = Recover(status, c); recovered != kOk) return recovered;
    }
    FollowTablePasses();
    // Only this read leaves an entity text at its end.
    if (const Status status = ReadNext(c); status != kOk) return status;
  }
}

}  // namespace

InstanceTableHooks TableHooks = {nullptr, nullptr, nullptr, nullptr};
ScanState CurrentScan = {};

void ResetInstanceState() {
  Instance = InstanceState{};
  TableHooks = {nullptr, nullptr, nullptr, nullptr};
  CurrentScan = ScanState{};
}

void AllowShortTags(bool allowed) { Instance.ShortTag = allowed ? 1 : 0; }

Status SendElementEvent(std::uint16_t element, ElementEvent event) {
  assert(event != ElementEvent::Start || !Instance.StepSentEvent);
  Instance.StepSentEvent = true;
  Instance.Sink->SetNextEventOuterReach(TableHooks.TableRewindMayReach &&
                                        TableHooks.TableRewindMayReach(element, event == ElementEvent::Start));
  return Instance.Sink->DispatchElementEvent(element, event);
}

Status ConvertInstance(InstanceSink& sink) {
  Instance.Sink = &sink;
  if (TableHooks.SelectTableModel) TableHooks.SelectTableModel();
  if (!CurrentScan.AttributeBuffer &&
      !(CurrentScan.AttributeBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(kAttributeBufferSize))))
    return kOutOfMemory;
  EmptyAttributeList();
  Instance.Sink->ResetOutputStacks();
  SetNetPending(false);
  Instance.TextContext = kNoTextContext;
  Instance.StartOfContent = true;
  Instance.ConrefSeen = false;
  Instance.Sections = Instance.SectionsAtTable = OpenSections{};
  Instance.PassSeen = TableReading.Pass;
  const Status status = ScanInstance();
  Instance.Sink = nullptr;
  return status;
}

}  // namespace sg2prs
