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
#include "converter/output/rule_actions.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

WantedEntry WantedStack[kOutputCapacity];
int WantedTop = -1;
OutputEntry OutputStack[kOutputCapacity];
int OutputTop = -1;
std::uint32_t SequenceCounter = 0;
bool OutputMemoryRefused = false;
ElementProperties* Props = nullptr;
OutputTableSteps TableSteps = {nullptr, nullptr};
TableReadingState TableReading = {kNoTablePass, false};

namespace {

constexpr std::uint16_t kNoTextContext = 32763;
constexpr std::uint16_t kFirstPseudoElement = 32764;
constexpr std::uint16_t kLastPseudoElement = 32767;

// The element and tag number of the last start tag: the entry that matches
// both is the tag's own, whenever it opens, and takes the tag's attributes.
// Every other entry is implied.
struct TagRecord {
  std::uint16_t Element;
  std::uint32_t TagNumber;
  TagAttributeList Attributes;
};
TagRecord LastStartTag = {kFreeEntry, 0, {}};

// What the last build of the wanted stack read: per engine level, how many
// wanted entries lie below it, up to the depth the build read (-1: none,
// the next build reads the whole stack).
int WantedBelow[kStackEntries + 1];
int BuiltDepth = -1;
// The output stack equals the wanted stack below this index: the lowest
// index opened or popped since an alignment brought the two into line whole
// (0 while an alignment runs, and after one that failed).
int OutputLowWater = 0;

constexpr OutputEntry kFreeOutputEntry = {kFreeEntry, 0, 0, 0, 0, 0, false, false, nullptr, 0};

bool IsLgcElement(std::uint16_t element) { return element < LgcElementCount(); }

// Releases what the top entry holds and frees its slot.
void PopEntry() {
  if (OutputTop < OutputLowWater) OutputLowWater = OutputTop;
  OutputEntry& entry = OutputStack[OutputTop];
  if (entry.PushedContext && Session) PopElementContext(Session->MappingHandle);
  if (ConversionHeap) ConversionHeap->Free(entry.Attributes);
  entry = kFreeOutputEntry;
  --OutputTop;
}

Status OpenOutputEntry(const WantedEntry& wanted) {
  if (OutputTop + 1 >= kOutputCapacity) return kNestingOverflow;
  const bool own = wanted.Element == LastStartTag.Element && wanted.TagNumber == LastStartTag.TagNumber;
  if (OutputTop + 1 < OutputLowWater) OutputLowWater = OutputTop + 1;
  OutputEntry& entry = OutputStack[++OutputTop];
  entry = kFreeOutputEntry;
  entry.Element = wanted.Element;
  entry.TagNumber = wanted.TagNumber;
  entry.Sequence = ++SequenceCounter;
  entry.Flags = wanted.Flags;
  entry.SpanFlags = OutputTop > 0 ? OutputStack[OutputTop - 1].SpanFlags : 0;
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
  if (!InMeasuringPass()) BuildAttributeList(entry, own ? LastStartTag.Attributes : TagAttributeList{});
  WriteElementSpan(entry.Element, true);
  entry.PushedContext = PushElementContext(handle, entry.Element, entry.Sequence) == 0;
  RunElementRules(true);
  return kOk;
}

// From index i to the top.
Status CloseOutputEntries(int i) {
  while (OutputTop >= i) {
    if (const Status status = CloseOutputElement(); status != kOk) return status;
  }
  return kOk;
}

Status OpenWantedEntries(int i) {
  for (; i <= WantedTop; ++i) {
    if (const Status status = OpenOutputEntry(WantedStack[i]); status != kOk) return status;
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
// lowest index changed since it last matched them (OutputLowWater).
Status BuildWantedStack(int& held) {
  const std::uint16_t first = Lgc ? Lgc->FirstRealElement : 0;
  int from = TakeChangedDepth();
  if (from > BuiltDepth + 1) from = BuiltDepth + 1;
  if (from < 1) from = 1;
  int count = WantedBelow[from];
  const int unchanged = count;
  BuiltDepth = -1;
  for (int i = from; i <= Session->Depth; ++i) {
    WantedBelow[i] = count;
    const OpenElementEntry& open = Session->Stack[i];
    if (open.Element < first) continue;
    if (count == kOutputCapacity) return kNestingOverflow;
    WantedStack[count++] = {open.Element, open.TagNumber, static_cast<std::uint8_t>(open.Flags & kFirstOfItsKind)};
  }
  for (int i = count; i <= WantedTop; ++i) WantedStack[i] = {kFreeEntry, 0, 0};
  WantedTop = count - 1;
  BuiltDepth = Session->Depth < 0 ? 0 : Session->Depth;
  WantedBelow[BuiltDepth + 1] = count;

  held = std::min(unchanged, OutputLowWater);
  while (held < count && held <= OutputTop && OutputStack[held].Element == WantedStack[held].Element &&
         OutputStack[held].TagNumber == WantedStack[held].TagNumber)
    ++held;
  return kOk;
}

// Brings the output stack into line with the wanted one, from index `i`
// (below it the two agree). The index stays in this frame: a table step may
// dispatch events of its own from inside an open or a close.
Status AlignOutputStack(int i) {
  while (i < kOutputCapacity) {
    const bool wantedFree = i > WantedTop;
    const bool outputFree = i > OutputTop;
    if (wantedFree && outputFree) return kOk;
    if (!wantedFree && !outputFree && WantedStack[i].Element == OutputStack[i].Element) {
      if (WantedStack[i].TagNumber == OutputStack[i].TagNumber) {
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

void ResetOutputStacks() {
  for (WantedEntry& entry : WantedStack) entry = {kFreeEntry, 0, 0};
  for (OutputEntry& entry : OutputStack) entry = kFreeOutputEntry;
  WantedTop = OutputTop = -1;
  BuiltDepth = -1;
  OutputLowWater = 0;
  SequenceCounter = 0;
  LastStartTag = {kFreeEntry, 0, {}};
  FirstParagraph = true;
  OutputMemoryRefused = false;
}

// A refused allocation has broken the element engine's state, or cost the
// rules or the output an answer: what follows would be converted wrongly,
// so the conversion ends for want of memory.
Status RefusalStatus() {
  const bool refused =
      OutputMemoryRefused || (Session && (Session->EngineFailed || MappingSessionFailed(Session->MappingHandle)));
  return refused ? kOutOfMemory : kOk;
}

Status DispatchElementEvent(std::uint16_t element, OutputEvent event, TagAttributeList attributes) {
  if (!Session) return kOk;
  if (event == OutputEvent::Data) {
    HandleCharacterDataEvent();
  } else {
    HandleTagEvent(element, event == OutputEvent::End ? 1 : 0);
    if (Session->Depth >= kMaxDepth) return kNestingOverflow;
    if (event == OutputEvent::Start) LastStartTag = {element, Session->TagCount, attributes};
  }
  if (Session->StateBits & kStateRunaway) return kWorkLimitPassed;
  if (Session->EngineFailed) return kOutOfMemory;
  int held = 0;
  if (const Status status = BuildWantedStack(held); status != kOk) return status;
  // A table step may dispatch an event of its own while the stacks are out
  // of line: its build compares the whole output stack.
  OutputLowWater = 0;
  const Status aligned = AlignOutputStack(held);
  if (aligned == kOk) OutputLowWater = kOutputCapacity;
  return aligned != kOk ? aligned : RefusalStatus();
}

std::uint16_t OutputTextContext() {
  if (OutputTop < 0) return kNoTextContext;
  const std::uint16_t top = OutputStack[OutputTop].Element;
  return top >= kFirstPseudoElement && top <= kLastPseudoElement ? top : kNoTextContext;
}

Status OpenEmptyElementEntry(std::uint16_t element, std::uint32_t tagNumber) {
  const ClosedEntry& closed = LastClosedEntry;
  const std::uint8_t flags =
      closed.Element == element && closed.TagNumber == tagNumber ? closed.Flags & kFirstOfItsKind : 0;
  return OpenOutputEntry({element, tagNumber, flags});
}

Status CloseOutputElement() {
  if (OutputTop < 0) return kOk;
  OutputEntry& entry = OutputStack[OutputTop];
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
  const Status closed = OutputTop >= 0 ? CloseOutputEntries(0) : kOk;
  return closed != kOk ? closed : RefusalStatus();
}

void PopOutputToDepth(int depth) {
  while (OutputTop > depth && OutputTop >= 0) PopEntry();
}

void DropTopOutputEntry() {
  if (OutputTop >= 0) PopEntry();
}

std::uint16_t TopOutputElement() {
  for (int i = OutputTop; i >= 0; --i)
    if (IsLgcElement(OutputStack[i].Element)) return OutputStack[i].Element;
  return kFreeEntry;
}

std::uint16_t TopMarkedOutputElement() {
  for (int i = OutputTop; i >= 0; --i)
    if (OutputStack[i].NetEnabled) return OutputStack[i].Element;
  return kUndeclaredElement;
}

bool IsOutputElementOpen(std::uint16_t element) {
  for (int i = OutputTop; i >= 0; --i)
    if (OutputStack[i].Element == element) return true;
  return false;
}

std::uint16_t TopOutputFlags() { return OutputTop >= 0 ? OutputStack[OutputTop].SpanFlags : 0; }

}  // namespace sg2prs
