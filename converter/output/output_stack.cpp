#include "converter/output/output_stack.h"

#include <algorithm>

#include "converter/engine/element_events.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_state.h"
#include "converter/lgc/lgc_views.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/attribute_lists.h"
#include "converter/output/element_properties.h"
#include "converter/output/element_spans.h"
#include "converter/output/output_state.h"
#include "converter/output/rule_actions.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

OutputState Output;
ElementProperties* Props = nullptr;
OutputTableSteps TableSteps = {nullptr, nullptr};
TableReadingState TableReading = {kNoTablePass, false};

namespace {

constexpr std::uint16_t kNoTextContext = 32763;
constexpr std::uint16_t kFirstPseudoElement = 32764;
constexpr std::uint16_t kLastPseudoElement = 32767;

constexpr OutputEntry kFreeOutputEntry = {kFreeEntry, 0, 0, 0, 0, 0, false, false, nullptr, 0};

bool IsLgcElement(std::uint16_t element) { return element < LgcElementCount(); }

// Releases what the top entry holds and frees its slot.
void PopEntry() {
  if (Output.OutputTop < Output.OutputLowWater) Output.OutputLowWater = Output.OutputTop;
  OutputEntry& entry = Output.OutputStack[Output.OutputTop];
  if (entry.PushedContext && Session) PopElementContext(Session->MappingHandle);
  if (ConversionHeap) ConversionHeap->Free(entry.Attributes);
  entry = kFreeOutputEntry;
  --Output.OutputTop;
}

Status OpenOutputEntry(const WantedEntry& wanted) {
  if (Output.OutputTop + 1 >= kOutputCapacity) return kNestingOverflow;
  const bool own = wanted.Element == Output.LastStartTag.Element && wanted.TagNumber == Output.LastStartTag.TagNumber;
  if (Output.OutputTop + 1 < Output.OutputLowWater) Output.OutputLowWater = Output.OutputTop + 1;
  OutputEntry& entry = Output.OutputStack[++Output.OutputTop];
  entry = kFreeOutputEntry;
  entry.Element = wanted.Element;
  entry.TagNumber = wanted.TagNumber;
  entry.Sequence = ++Output.SequenceCounter;
  entry.Flags = wanted.Flags;
  entry.SpanFlags = Output.OutputTop > 0 ? Output.OutputStack[Output.OutputTop - 1].SpanFlags : 0;
  entry.OwnTag = own;
  if (own && Props) {
    entry.NetEnabled = Props->NetPending;
    Props->NetPending = 0;
  }
  // Pseudo elements have no record, so neither tables nor rules.
  if (wanted.Element == kUndeclaredElement || !IsLgcElement(wanted.Element)) return kOk;

  if (Lgc->ModelFlags && TableSteps.ElementStart) {
    bool taken = false;
    const Status status = TableSteps.ElementStart(entry, taken);
    if (taken) return status;
  }
  const std::uint16_t handle = Session ? Session->MappingHandle : 0;
  if (handle == 0) return kOk;
  if (!InMeasuringPass()) BuildAttributeList(entry, own ? Output.LastStartTag.Attributes : TagAttributeList{});
  WriteElementSpan(entry.Element, true);
  entry.PushedContext = PushElementContext(handle, entry.Element, entry.Sequence) == 0;
  RunElementRules(true);
  return kOk;
}

// From index i to the top.
Status CloseOutputEntries(int i) {
  while (Output.OutputTop >= i) {
    if (const Status status = CloseOutputElement(); status != kOk) return status;
  }
  return kOk;
}

Status OpenWantedEntries(int i) {
  for (; i <= Output.WantedTop; ++i) {
    if (const Status status = OpenOutputEntry(Output.WantedStack[i]); status != kOk) return status;
  }
  return kOk;
}

// The elements the engine has open above the document level, real elements
// and pseudo elements alike; 43 when they do not fit. `held` becomes the
// length of the run at the bottom that the output stack already holds
// (same element and tag number), which alignment steps over.
//
// Only the engine's entries from the lowest level it changed since the last
// build are read again (TakeChangedDepth); the wanted entries below
// stay as that build made them, and so does the output stack below the
// lowest index changed since it last matched them (Output.OutputLowWater).
Status BuildWantedStack(int& held) {
  const std::uint16_t first = Lgc ? Lgc->FirstRealElement : 0;
  int from = TakeChangedDepth();
  if (from > Output.BuiltDepth + 1) from = Output.BuiltDepth + 1;
  if (from < 1) from = 1;
  int count = Output.WantedBelow[from];
  const int unchanged = count;
  Output.BuiltDepth = -1;
  for (int i = from; i <= Session->Depth; ++i) {
    Output.WantedBelow[i] = count;
    const OpenElementEntry& open = Session->Stack[i];
    if (open.Element < first) continue;
    if (count == kOutputCapacity) return kNestingOverflow;
    Output.WantedStack[count++] = {open.Element, open.TagNumber,
                                   static_cast<std::uint8_t>(open.Flags & kFirstOfItsKind)};
  }
  for (int i = count; i <= Output.WantedTop; ++i) Output.WantedStack[i] = {kFreeEntry, 0, 0};
  Output.WantedTop = count - 1;
  Output.BuiltDepth = Session->Depth < 0 ? 0 : Session->Depth;
  Output.WantedBelow[Output.BuiltDepth + 1] = count;

  held = std::min(unchanged, Output.OutputLowWater);
  while (held < count && held <= Output.OutputTop &&
         Output.OutputStack[held].Element == Output.WantedStack[held].Element &&
         Output.OutputStack[held].TagNumber == Output.WantedStack[held].TagNumber)
    ++held;
  return kOk;
}

// Brings the output stack into line with the wanted one, from index `i`
// (below it the two agree). The index stays in this frame: a table step may
// dispatch events of its own from inside an open or a close.
Status AlignOutputStack(int i) {
  while (i < kOutputCapacity) {
    const bool wantedFree = i > Output.WantedTop;
    const bool outputFree = i > Output.OutputTop;
    if (wantedFree && outputFree) return kOk;
    if (!wantedFree && !outputFree && Output.WantedStack[i].Element == Output.OutputStack[i].Element) {
      if (Output.WantedStack[i].TagNumber == Output.OutputStack[i].TagNumber) {
        ++i;
        continue;
      }
      if (const Status status = CloseOutputEntries(i); status != kOk) return status;
      continue;
    }
    if (outputFree) return OpenWantedEntries(i);
    // A close may empty the stack; what is wanted opens at once, so an
    // element's start rules never wait for whatever the next markup writes.
    if (const Status status = CloseOutputEntries(i); status != kOk) return status;
  }
  return kOk;
}

}  // namespace

void ResetOutputState() {
  Output = OutputState{};
  Props = nullptr;
  TableSteps = {nullptr, nullptr};
  TableReading = {kNoTablePass, false};
}

void ResetOutputStacks() {
  CurrentAttributeEntry* const list = Output.CurrentAttributeList;
  const std::uint16_t count = Output.CurrentAttributeCount;
  Output = OutputState{};
  Output.CurrentAttributeList = list;
  Output.CurrentAttributeCount = count;
}

// A refused allocation has broken the element engine's state, or cost the
// rules or the output an answer: what follows would be converted wrongly,
// so the conversion ends for want of memory.
Status RefusalStatus() {
  const bool refused = Output.OutputMemoryRefused ||
                       (Session && (Session->EngineFailed || MappingSessionFailed(Session->MappingHandle)));
  return refused ? kOutOfMemory : kOk;
}

Status DispatchElementEvent(std::uint16_t element, OutputEvent event, TagAttributeList attributes) {
  if (!Session) return kOk;
  if (event == OutputEvent::Data) {
    HandleCharacterDataEvent();
  } else {
    HandleTagEvent(element, event == OutputEvent::End ? 1 : 0);
    if (Session->Depth >= kMaxDepth) return kNestingOverflow;
    if (event == OutputEvent::Start) Output.LastStartTag = {element, Session->TagCount, attributes};
  }
  if (Session->StateBits & kStateRunaway) return kWorkLimitPassed;
  if (Session->EngineFailed) return kOutOfMemory;
  int held = 0;
  if (const Status status = BuildWantedStack(held); status != kOk) return status;
  // A table step may dispatch an event of its own while the stacks are out
  // of line: its build compares the whole output stack.
  Output.OutputLowWater = 0;
  const Status aligned = AlignOutputStack(held);
  if (aligned == kOk) Output.OutputLowWater = kOutputCapacity;
  return aligned != kOk ? aligned : RefusalStatus();
}

std::uint16_t OutputTextContext() {
  if (Output.OutputTop < 0) return kNoTextContext;
  const std::uint16_t top = Output.OutputStack[Output.OutputTop].Element;
  return top >= kFirstPseudoElement && top <= kLastPseudoElement ? top : kNoTextContext;
}

Status OpenEmptyElementEntry(std::uint16_t element, std::uint32_t tagNumber) {
  const ClosedEntry& closed = LastClosedEntry();
  const std::uint8_t flags =
      closed.Element == element && closed.TagNumber == tagNumber ? closed.Flags & kFirstOfItsKind : 0;
  return OpenOutputEntry({element, tagNumber, flags});
}

Status CloseOutputElement() {
  if (Output.OutputTop < 0) return kOk;
  OutputEntry& entry = Output.OutputStack[Output.OutputTop];
  if (entry.Element == kUndeclaredElement || !IsLgcElement(entry.Element)) {
    PopEntry();
    return kOk;
  }
  if (Lgc->ModelFlags && TableSteps.ElementEnd) {
    bool taken = false;
    const Status status = TableSteps.ElementEnd(entry, taken);
    if (taken) return status;
  }
  if (Session && Session->MappingHandle != 0) {
    RunElementRules(false);
    if (ConversionHeap) ConversionHeap->Free(entry.Attributes);
    entry.Attributes = nullptr;
    entry.AttributesLength = 0;
    WriteElementSpan(entry.Element, false);
  }
  PopEntry();
  return kOk;
}

Status CloseAllOutputElements() {
  const Status closed = Output.OutputTop >= 0 ? CloseOutputEntries(0) : kOk;
  return closed != kOk ? closed : RefusalStatus();
}

void PopOutputToDepth(int depth) {
  while (Output.OutputTop > depth && Output.OutputTop >= 0) PopEntry();
}

void DropTopOutputEntry() {
  if (Output.OutputTop >= 0) PopEntry();
}

std::uint16_t TopOutputElement() {
  for (int i = Output.OutputTop; i >= 0; --i)
    if (IsLgcElement(Output.OutputStack[i].Element)) return Output.OutputStack[i].Element;
  return kFreeEntry;
}

std::uint16_t TopMarkedOutputElement() {
  for (int i = Output.OutputTop; i >= 0; --i)
    if (Output.OutputStack[i].NetEnabled) return Output.OutputStack[i].Element;
  return kUndeclaredElement;
}

bool IsOutputElementOpen(std::uint16_t element) {
  for (int i = Output.OutputTop; i >= 0; --i)
    if (Output.OutputStack[i].Element == element) return true;
  return false;
}

int OutputStackTop() { return Output.OutputTop; }

std::uint16_t TopOutputFlags() { return Output.OutputTop >= 0 ? Output.OutputStack[Output.OutputTop].SpanFlags : 0; }

}  // namespace sg2prs
