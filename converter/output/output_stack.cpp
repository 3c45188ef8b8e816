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
#include "converter/session/settings.h"

namespace sg2prs {

OutputState Output;
ElementProperties* Props = nullptr;
OutputTableSteps TableSteps = {nullptr, nullptr};
TableReadingState TableReading = {kNoTablePass, false};

namespace {

constexpr OutputEntry kFreeOutputEntry = {kFreeEntry, 0, 0, 0, 0, 0, false, false, nullptr, 0, 0};

bool IsLgcElement(std::uint16_t element) { return element < LgcElementCount(); }

// Releases what the top entry holds and frees its slot.
void PopEntry() {
  if (Output.OutputTop < Output.OutputLowWater) Output.OutputLowWater = Output.OutputTop;
  OutputEntry& entry = Output.OutputStack[Output.OutputTop];
  // The push succeeded, so the pop finds its entry.
  if (entry.PushedContext && EngineSessionOpen()) IgnoreStatus(PopElementContext(SessionMappingHandle()));
  if (ConversionHeap) ConversionHeap->Free(entry.Attributes);
  entry = kFreeOutputEntry;
  --Output.OutputTop;
}

Status OpenOutputEntry(const WantedEntry& wanted) {
  // The new top, kept apart: the stores into the entry below would
  // otherwise have it read again from the stack's record at each use.
  const int top = Output.OutputTop + 1;
  if (top >= kOutputCapacity) return kNestingOverflow;
  const bool own = wanted.Element == Output.LastStartTag.Element && wanted.TagNumber == Output.LastStartTag.TagNumber;
  if (top < Output.OutputLowWater) Output.OutputLowWater = top;
  Output.OutputTop = top;
  OutputEntry& entry = Output.OutputStack[top];
  entry = kFreeOutputEntry;
  entry.Element = wanted.Element;
  entry.TagNumber = wanted.TagNumber;
  entry.EngineDepth = wanted.EngineDepth;
  entry.Sequence = ++Output.SequenceCounter;
  entry.Flags = wanted.Flags;
  entry.SpanFlags = top > 0 ? Output.OutputStack[top - 1].SpanFlags : 0;
  entry.OwnTag = own;
  if (own) entry.NetEnabled = TakeNetPending();
  // Pseudo elements have no record, so neither tables nor rules.
  if (wanted.Element == kUndeclaredElement || !IsLgcElement(wanted.Element)) return kOk;

  if (Lgc->ModelFlags && TableSteps.ElementStart) {
    bool taken = false;
    const Status status = TableSteps.ElementStart(entry, taken);
    if (taken) return status;
  }
  const std::uint16_t handle = SessionMappingHandle();
  if (handle == 0) return kOk;
  if (!InMeasuringPass()) BuildAttributeList(entry, own ? Output.LastStartTag.Attributes : TagAttributeList{});
  WriteElementSpan(entry.Element, true);
  entry.PushedContext = PushElementContext(handle, entry.Element, entry.Sequence) == kMappingOk;
  // An element without a rule, or whose rules fail, is converted without
  // actions; a refused allocation fails the mapping session, which
  // RefusalStatus turns into the conversion's end.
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

// Where the output stack may stop mirroring the engine's: the first output
// entry to compare (`k`) and the engine depth to read from with it
// (`depth`); below both the two agree. The engine's entries below the
// lowest depth it changed since the last event (TakeChangedDepth) are as
// they were, and so are the output entries that mirror them, unless an entry
// was opened or popped outside an alignment since (OutputLowWater). Without
// the speed switch the whole stack is compared.
void FindChangedEntries(int& k, int& depth) {
  const int changed = TakeChangedDepth();
  k = Settings.FollowEngineChanges ? std::min(Output.OutputTop + 1, Output.OutputLowWater) : 0;
  while (k > 0 && Output.OutputStack[k - 1].EngineDepth >= changed) --k;
  depth = k > 0 ? Output.OutputStack[k - 1].EngineDepth + 1 : 1;
}

// Brings the output stack into line with the elements the engine has open
// above the document level, real elements and pseudo elements alike: the
// engine's entries are read from where they may have changed and compared
// with the output entries there (same element and tag number); from the
// first that differs, the output entries are closed from the top down and
// the engine's opened bottom up, and output entries the engine no longer
// has are closed.
Status FollowEngineStack() {
  const std::uint16_t first = Lgc ? Lgc->FirstRealElement : 0;
  int k = 0;
  int depth = 1;
  FindChangedEntries(k, depth);
  for (; depth <= EngineDepth(); ++depth) {
    const OpenElementEntry& open = EngineEntryAt(depth);
    if (open.Element < first) continue;
    if (k <= Output.OutputTop) {
      OutputEntry& entry = Output.OutputStack[k];
      if (entry.Element == open.Element && entry.TagNumber == open.TagNumber) {
        entry.EngineDepth = static_cast<std::int16_t>(depth);
        ++k;
        continue;
      }
      if (const Status status = CloseOutputEntries(k); status != kOk) return status;
    }
    const WantedEntry wanted = {open.Element, open.TagNumber, static_cast<std::uint8_t>(open.Flags & kFirstOfItsKind),
                                static_cast<std::int16_t>(depth)};
    if (const Status status = OpenOutputEntry(wanted); status != kOk) return status;
    k = Output.OutputTop + 1;
  }
  return CloseOutputEntries(k);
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
  const bool refused =
      Output.OutputMemoryRefused || (EngineSessionOpen() && (EngineHasFailed() || AnyMappingSessionFailed()));
  return refused ? kOutOfMemory : kOk;
}

Status DispatchElementEvent(std::uint16_t element, OutputEvent event, TagAttributeList attributes) {
  if (!EngineSessionOpen()) return kOk;
  if (event == OutputEvent::Data) {
    HandleCharacterDataEvent();
  } else {
    HandleTagEvent(element, event == OutputEvent::End ? 1 : 0);
    if (EngineDepth() >= kMaxDepth) return kNestingOverflow;
    if (event == OutputEvent::Start) Output.LastStartTag = {element, EngineTagCount(), attributes};
  }
  if (EngineRanAway()) return kWorkLimitPassed;
  if (EngineHasFailed()) return kOutOfMemory;
  const Status aligned = FollowEngineStack();
  // After a failed alignment the next one compares the whole stack.
  Output.OutputLowWater = aligned == kOk ? kOutputCapacity : 0;
  return aligned != kOk ? aligned : RefusalStatus();
}

std::uint16_t OutputTextContext() {
  if (Output.OutputTop < 0) return kNoTextContext;
  const std::uint16_t top = Output.OutputStack[Output.OutputTop].Element;
  return IsPseudoElementId(top) ? top : kNoTextContext;
}

Status OpenEmptyElementEntry(std::uint16_t element) {
  const bool open = EngineSessionOpen();
  const std::uint32_t tagNumber = open ? EngineTagCount() : 0;
  const ClosedEntry& closed = LastClosedEntry();
  const std::uint8_t flags =
      closed.Element == element && closed.TagNumber == tagNumber ? closed.Flags & kFirstOfItsKind : 0;
  return OpenOutputEntry({element, tagNumber, flags, static_cast<std::int16_t>(open ? EngineDepth() + 1 : 0)});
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
  if (SessionMappingHandle() != 0) {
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
  return kNoOutputElement;
}

std::uint16_t TopMarkedOutputElement() {
  for (int i = Output.OutputTop; i >= 0; --i)
    if (Output.OutputStack[i].NetEnabled) return Output.OutputStack[i].Element;
  return kNoMarkedElement;
}

bool IsOutputElementOpen(std::uint16_t element) {
  for (int i = Output.OutputTop; i >= 0; --i)
    if (Output.OutputStack[i].Element == element) return true;
  return false;
}

int OutputStackTop() { return Output.OutputTop; }

std::uint16_t TopOutputFlags() { return Output.OutputTop >= 0 ? Output.OutputStack[Output.OutputTop].SpanFlags : 0; }

}  // namespace sg2prs
