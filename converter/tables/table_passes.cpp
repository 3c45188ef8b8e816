#include "converter/tables/table_passes.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "converter/engine/engine_checkpoint.h"
#include "converter/engine/journal.h"
#include "converter/engine/model_index.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/document_input.h"
#include "converter/io/script_output.h"
#include "converter/lgc/lgc_views.h"
#include "converter/output/output_stack.h"
#include "converter/session/settings.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_models.h"
#include "converter/tables/table_services.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

namespace {

const TableModel& Model() { return *Tables->Model; }

// The models match the name of the element being opened or closed, as far
// as ElementName holds it; an element below the first real one (the any
// element, a model group) has none.
std::string_view MatchedName(std::uint16_t element) {
  if (element < Lgc->FirstRealElement) return {};
  const std::string_view name = ElementName(element);
  return name.substr(0, kElementNameSize - 1);
}

void SetElementName(std::uint16_t element) {
  const std::string_view name = MatchedName(element);
  if (!name.empty()) std::memcpy(Tables->ElementName, name.data(), name.size());
  Tables->ElementName[name.size()] = '\0';
}

// Whether opening `element` outside a table would begin one: its match, as
// kept or by its name, is the model's table element.
[[gnu::noinline]] bool BeginsTableByName(std::uint16_t element) {
  const TableModelElement* match = FindTableModelElement(MatchedName(element));
  return match && match->StartEvent == Tables->TableEvent;
}
[[gnu::always_inline]] inline bool BeginsTable(std::uint16_t element) {
  const std::uint8_t kept = element < kKeptMatchIds ? TableEngine.KeptMatches[element] : 0;
  if (kept == 0) return BeginsTableByName(element);
  return kept != 1 && Model().Elements[kept - 2].StartEvent == Tables->TableEvent;
}

// Whether the engine may open an element that begins a table for a tag
// that does not name it; looked at once per scan, and asked at every event
// outside a table and in a long table's writing pass.
[[gnu::noinline]] void FindWhetherTableElementMayBeImplied() {
  bool implied = false;
  for (std::uint32_t element = Lgc->FirstRealElement; element < LgcElementCount() && !implied; ++element)
    implied = BeginsTable(std::uint16_t(element)) && MayBeImplied(std::uint16_t(element));
  TableEngine.TableElementImplied = implied ? 2 : 1;
}
[[gnu::always_inline]] inline bool TableElementMayBeImplied() {
  if (TableEngine.TableElementImplied == 0) FindWhetherTableElementMayBeImplied();
  return TableEngine.TableElementImplied == 2;
}

// The match of the element being opened or closed; its name is written and
// looked up only the first time.
void MatchEntry(std::uint16_t element, bool end) {
  if (MatchKeptTableElement(element, end)) return;
  SetElementName(element);
  MatchTableElement(end);
  KeepTableMatch(element);
}

// HTML: a table inside an HTML table, and everything inside it, is no
// model element; the nesting is counted here.
void ApplyHtmlNesting(bool end) {
  if (!Model().HtmlRules) return;
  const std::uint8_t tableEvent = static_cast<std::uint8_t>(Tables->TableEvent + (end ? 1 : 0));
  if (Tables->Event == tableEvent && (end ? Tables->HtmlNesting > 1 : Tables->HtmlNesting != 0)) {
    Tables->HtmlNesting = static_cast<std::uint8_t>(Tables->HtmlNesting + (end ? -1 : 1));
    Tables->Event = kNoTableEvent;
  } else if (Tables->HtmlNesting > 1) {
    Tables->Event = kNoTableEvent;
  }
}

// A table read twice must be read from the document itself: an entity
// text is gone once the reading has moved past it.
bool StepInDocument() { return IsFileSourceAt(CurrentScan.StepInput.Source); }

bool IsFrameElement(std::uint16_t element) {
  SetElementName(element);
  for (const char* name : Model().FrameElements)
    if (CompareTableNames(name, Tables->ElementName) == 0) return true;
  return false;
}

void BeginMeasuringPass() {
  Tables->OpenLevels = 0;
  Tables->State = 0;
  Tables->HeaderRows = 0;
  std::memset(Tables->Widths, 0, sizeof Tables->Widths);
  std::memset(Tables->Grid, 0, sizeof Tables->Grid);
  Tables->LastPlaced = nullptr;
  // The table before this one leaves the flags of the last row record it
  // read; a model that adds its row's flags to them (ctbl) would give this
  // table's first row an end that no row element gave when a cell past the
  // last column begins the next row.
  Tables->RowFlags = 0;
  Tables->Failure = kOk;
  Tables->Flags = 0;
  TableReading = {kMeasuringPass, false};
  // The step began just past the tag's "<"; the table entry's parent is the
  // depth to return to, whatever the tag closed or implied before it.
  Tables->TableInput = {CurrentScan.StepInput.Source, CurrentScan.StepInput.Offset - 1};
  // The rewinds to the table's start undo every record of the step, which
  // the scanner has the engine write whole for an event that may begin a
  // table.
  assert(LastEventJournaledWhole());
  Tables->TableJournalMark = CurrentScan.StepJournalMark;
  Tables->StartKept = TableStart::Rewound;
  Tables->TableOutputDepth = OutputStackTop() - 1;
  Tables->TableOutputStart = OutputPosition();
}

// The journal's records of the table's reading past which its start is
// kept aside: a few rows of a wide table. Below it the rewind is the
// cheaper way back (a checkpoint copies the engine's stack three times).
constexpr JournalPosition kLongTableRecords = 8192;

// Once the table's records grow long, its start is kept as a checkpoint,
// and from the next step on the journal drops them.
void KeepLongTableStart() {
  if (Tables->StartKept != TableStart::Rewound || !Settings.KeepTableStarts ||
      GetJournalPosition() - Tables->TableJournalMark < kLongTableRecords)
    return;
  Tables->StartKept = TakeEngineCheckpoint(Tables->TableJournalMark) ? TableStart::Kept : TableStart::CannotKeep;
}

// The engine and the output stack as they were before the table's tag.
Status RewindToTableStart() {
  SeekInputMark(Tables->TableInput);
  const bool failed = !(Tables->StartKept == TableStart::Kept ? RestoreEngineCheckpoint()
                                                              : RewindAndDiscardJournal(Tables->TableJournalMark));
  PopOutputToDepth(Tables->TableOutputDepth);
  return failed ? kOutOfMemory : kOk;
}

// The table is read no more: its kept start goes.
void ForgetTableStart() {
  Tables->StartKept = TableStart::Rewound;
  DropEngineCheckpoint();
}

// A handler's status, unless a writer met a failure that it dropped.
Status Settle(Status status) { return Tables->Failure != kOk ? Tables->Failure : status; }

// Runs the element's handler with the tag's attributes only for the
// element of the tag itself: an implied element has none.
Status RunHandler(const OutputEntry& entry) {
  static std::uint8_t noAttributes[2] = {0, 0};
  std::uint8_t* const list = CurrentScan.NextAttribute;
  if (!entry.OwnTag) CurrentScan.NextAttribute = noAttributes;
  const Status status = Settle(Tables->Element->Handler());
  if (!entry.OwnTag) CurrentScan.NextAttribute = list;
  return status;
}

JournalPosition TableJournalFloor() {
  return Tables->StartKept == TableStart::Kept ? kNoTableRecords : Tables->TableJournalMark;
}

// Outside a table, the elements an event opens are the tag's own, those the
// engine implies, the any element and pseudo elements and groups, which no
// model matches; the output stack opens no other.
bool EventMayBeginTable(std::uint16_t element, bool start) {
  if (!Tables || !Tables->Model || !Lgc || !Lgc->ModelFlags || !TableSteps.ElementStart) return false;
  if (start && BeginsTable(element)) return true;
  return TableElementMayBeImplied();
}

// Within a table its rewinds go back to its start, unless the start is kept
// aside. An event that begins a table is rewound to the start of its step:
// outside a table, and in a table's writing pass, which the event may end
// before it opens the next table, however long the table it ends (the test
// of EventMayBeginTable, whose guards hold while a table is read). In the
// measuring pass no table begins: the table's end goes back to its start.
// A step sends a start event as its first, so a table begins at the first
// event of its step, and the events of a step before that are none.
bool TableRewindMayReach(std::uint16_t element, bool start) {
  const std::uint8_t pass = TableReading.Pass;
  if (pass == kNoTablePass) return EventMayBeginTable(element, start);
  if (Tables->StartKept != TableStart::Kept) return true;
  return pass == kWritingPass && (TableElementMayBeImplied() || (start && BeginsTable(element)));
}

// The scan's model; without one no event begins a table, and the scanner
// is given no test to ask at every event.
void SelectScanTableModel() {
  SelectTableModel();
  TableHooks.TableRewindMayReach = Tables->Model && Lgc && Lgc->ModelFlags ? TableRewindMayReach : nullptr;
}

constexpr InstanceTableHooks kInstanceHooks = {SelectScanTableModel, AbandonTable, TableJournalFloor,
                                               TableRewindMayReach};

}  // namespace

Status TableElementStart(OutputEntry& entry, bool& taken) {
  taken = false;
  if (!Tables || !Tables->Model) return kOk;
  MatchEntry(entry.Element, false);
  ApplyHtmlNesting(false);
  if (TableReading.Pass == kNoTablePass) {
    if (Tables->Event != Tables->TableEvent || !StepInDocument()) {
      if (Model().TableFrameHook && IsFrameElement(entry.Element)) Model().TableFrameHook();
      return kOk;
    }
    BeginMeasuringPass();
  }
  KeepLongTableStart();
  if (Tables->Event == kNoTableEvent) {
    // Inside a table only the writing pass runs the rules of other elements.
    taken = TableReading.Pass == kMeasuringPass;
    return kOk;
  }
  taken = true;
  if (const Status status = StepTableStateMachine(); status != kOk) return status;
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << Tables->Element->Level);
  Tables->OpenLevels = static_cast<std::uint16_t>((Tables->OpenLevels & (bit - 1)) | bit);
  return RunHandler(entry);
}

Status TableElementEnd(OutputEntry& entry, bool& taken) {
  taken = false;
  if (!Tables || !Tables->Model) return kOk;
  MatchEntry(entry.Element, true);
  ApplyHtmlNesting(true);
  if (TableReading.Pass == kMeasuringPass && Tables->Event == kNoTableEvent) {
    DropTopOutputEntry();
    taken = true;
    return kOk;
  }
  if (TableReading.Pass == kNoTablePass || Tables->Event == kNoTableEvent) return kOk;
  taken = true;
  Status status = StepTableStateMachine();
  if (status == kOk) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << Tables->Element->Level);
    Tables->OpenLevels = static_cast<std::uint16_t>(Tables->OpenLevels & (bit - 1));
    status = RunHandler(entry);
  }
  const bool tableEnd = Tables->HtmlNesting == 0 && Tables->Event == Tables->TableEvent + 1;
  if (status == kOk && tableEnd && TableReading.Pass == kMeasuringPass) {
    // Read the table again from its start tag, and write it this time. What
    // the output stack had compared is stale: the dispatch stops.
    TableReading.Pass = kWritingPass;
    if (const Status rewound = RewindToTableStart(); rewound != kOk) return rewound;
    return kRestartDispatch;
  }
  if (status == kOk && tableEnd) {
    TableReading.Pass = kNoTablePass;
    ForgetTableStart();
  }
  DropTopOutputEntry();
  return status;
}

Status AbandonTable() {
  if (TableReading.Pass == kWritingPass)
    if (const Status status = DiscardOutputFrom(Tables->TableOutputStart); status != kOk) return status;
  TableReading = {kNoTablePass, false};
  Tables->Abandoned = 1;
  Tables->HtmlNesting = 0;
  Tables->Flags = 0;
  Tables->Failure = kOk;
  CloseTableScratchFile();
  if (Tables->Model && Tables->Model->TableEndHook) Tables->Model->TableEndHook();
  const Status status = RewindToTableStart();
  ForgetTableStart();
  return status;
}

void EndTableEngine() {
  if (!Tables) return;
  if (TableReading.Pass != kNoTablePass && Tables->Model && Tables->Model->TableEndHook) Tables->Model->TableEndHook();
  TableReading.Pass = kNoTablePass;
  ForgetTableStart();
  CloseTableScratchFile();
}

void InstallTableEngine() {
  TableSteps = {TableElementStart, TableElementEnd};
  TableHooks = kInstanceHooks;
}

}  // namespace sg2prs
