/*
 * Implements the two test sinks. InstanceRecorder keeps a vector of entries (element, marked,
 * flags inherited from below, tag number) and writes one marker per event through Write, which
 * logs it and sends it to the output unless a measuring pass is set. It answers the scanner's
 * queries from that vector. Pseudo entries (32764 to 32767) stand for open text and are dropped by
 * the next start or end. EngineRecorder hands events to the element engine, and FollowEngine then
 * brings the vector into line with Session->Stack; after each event SetTextContext publishes the
 * top pseudo entry.
 */
#include "tests/converter/instance/instance_recorder.h"

#include "converter/engine/element_events.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/journal.h"
#include "converter/instance/instance_state.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/script_output.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "converter/output/element_properties.h"
#include "converter/output/table_hooks.h"

namespace sg2prs::testing_instance {

namespace {

// Inherited through Push, so an entry opened anywhere inside a span element carries the bit too.
constexpr std::uint16_t kSpanFlag = 2;
// Tested against the LGC element's own Flags word, not the recorder's entry flags.
constexpr std::uint16_t kElementContentFlag = 0x8000;

bool IsPseudo(std::uint16_t element) { return element >= 32764 && element <= 32767; }
// Guards every GetElementName and LgcElement lookup; pseudo ids and other ids outside the LGC fail
// it.
bool IsLgcElement(std::uint16_t element) { return element < LgcElementCount(); }

// 32765 or 32766 for a CDATA or RCDATA element, else 0.
std::uint16_t CharacterContentOf(std::uint16_t element) {
  // Declared character content means a token list of exactly one CDATA or RCDATA context token;
  // any other list returns 0.
  const auto tokens = ElementTokens(element);
  if (tokens.size() == 1 && (tokens[0].Element == kCdataContext || tokens[0].Element == kRcdataContext))
    return tokens[0].Element;
  return 0;
}

// "name=value" pairs of the tag attribute list, each after a blank.
std::string AttributeText() {
  std::string text;
  // The buffer holds NUL-terminated name and value strings back to back, AttributeCount pairs in
  // all; "align\0center\0" yields " align=center".
  const auto* at = reinterpret_cast<const char*>(CurrentScan.AttributeBuffer);
  for (std::uint16_t i = 0; i < CurrentScan.AttributeCount; ++i) {
    const std::string name = at;
    at += name.size() + 1;
    const std::string value = at;
    at += value.size() + 1;
    text += " " + name + "=" + value;
  }
  return text;
}

}  // namespace

void InstanceRecorder::Push(std::uint16_t element, bool marked, std::uint16_t tagNumber) {
  // Flags start as the copy of the entry below, so a bit set on one entry holds for everything
  // pushed above it.
  std::uint16_t flags = stack_.empty() ? 0 : stack_.back().Flags;
  if (IsLgcElement(element) && Spans.count(GetElementName(element))) flags |= kSpanFlag;
  stack_.push_back({element, marked, flags, tagNumber});
}

// A start or end tag ends the open text, so the pseudo entries on top are removed before the tag
// is applied.
void InstanceRecorder::PopPseudoEntries() {
  while (!stack_.empty() && IsPseudo(stack_.back().Element)) stack_.pop_back();
}

Status InstanceRecorder::Write(const std::string& marker) {
  // Logged even when nothing is written, so a measuring-pass test can still compare the events.
  Log.push_back(marker);
  // In a table's measuring pass the table engine takes every element and
  // writes nothing.
  return TableReading.Pass == kMeasuringPass ? kOk : PutOutputString(marker.c_str());
}

void InstanceRecorder::SetTextContext() {
  // kNoTextContext whenever the top is a real element or the stack is empty.
  Instance.TextContext = !stack_.empty() && IsPseudo(stack_.back().Element) ? stack_.back().Element : kNoTextContext;
}

Status InstanceRecorder::DispatchElementEvent(std::uint16_t element, ElementEvent event) {
  Status status = kOk;
  switch (event) {
    case ElementEvent::Start:
      PopPseudoEntries();
      // Marked keeps whether a null end tag was pending for this tag; TopMarkedOutputElement later
      // finds the innermost such entry.
      Push(element, TakeNetPending() != 0);
      status = Write("{+" + std::string(GetElementName(element)) + AttributeText() + "}");
      break;
    case ElementEvent::End:
      PopPseudoEntries();
      // Cuts the stack at the innermost entry of that element, dropping entries above it without
      // markers; an element that is not open leaves the stack as it was but still writes its
      // marker.
      for (std::size_t i = stack_.size(); i-- > 0;) {
        if (stack_[i].Element == element) {
          stack_.resize(i);
          break;
        }
      }
      status = Write("{-" + std::string(GetElementName(element)) + "}");
      break;
    case ElementEvent::Data:
      // A pseudo entry is pushed only when none is on top; its context is the top element's CDATA
      // or RCDATA token, else kPcdataContext, so data inside code pushes code's CDATA context.
      if (stack_.empty() || !IsPseudo(stack_.back().Element)) {
        const std::uint16_t content = stack_.empty() ? 0 : CharacterContentOf(stack_.back().Element);
        Push(content ? content : kPcdataContext, false);
      }
      status = Write("{#}");
      break;
  }
  SetTextContext();
  return status;
}

Status InstanceRecorder::OpenOutputElement(std::uint16_t element) {
  // Closed again before the next event, so no tag number is compared.
  Push(element, false);
  return Write("{o " + std::string(GetElementName(element)) + "}");
}

Status InstanceRecorder::CloseOutputElement() {
  // Closing on an empty stack writes nothing and succeeds.
  if (stack_.empty()) return kOk;
  const std::uint16_t element = stack_.back().Element;
  stack_.pop_back();
  return Write("{c " + std::string(GetElementName(element)) + "}");
}

Status InstanceRecorder::CloseAllOutputElements() {
  // Stops at the first failed write and leaves the remaining entries open.
  while (!stack_.empty())
    if (const Status status = CloseOutputElement(); status != kOk) return status;
  return kOk;
}

std::uint16_t InstanceRecorder::TopOutputElement() {
  // Skips pseudo entries: the innermost real LGC element, or kNoOutputElement.
  for (std::size_t i = stack_.size(); i-- > 0;)
    if (IsLgcElement(stack_[i].Element)) return stack_[i].Element;
  return kNoOutputElement;
}

std::uint16_t InstanceRecorder::TopMarkedOutputElement() {
  for (std::size_t i = stack_.size(); i-- > 0;)
    if (stack_[i].Marked) return stack_[i].Element;
  return kNoMarkedElement;
}

bool InstanceRecorder::IsOutputElementOpen(std::uint16_t element) {
  for (const Entry& entry : stack_)
    if (entry.Element == element) return true;
  return false;
}

bool InstanceRecorder::InElementContent() {
  // False whenever a pseudo entry is on top, that is, once text has opened.
  if (stack_.empty() || !IsLgcElement(stack_.back().Element)) return false;
  return (LgcElement(stack_.back().Element)->Flags & kElementContentFlag) != 0;
}

bool InstanceRecorder::InDeclaredCharacterContent() {
  if (stack_.empty()) return false;
  const std::uint16_t top = stack_.back().Element;
  // Either a CDATA or RCDATA pseudo entry is on top, or the top element declares such content and
  // no data has opened yet.
  return top == kCdataContext || top == kRcdataContext || (IsLgcElement(top) && CharacterContentOf(top) != 0);
}

Status EngineRecorder::DispatchElementEvent(std::uint16_t element, ElementEvent event) {
  if (event == ElementEvent::Data) {
    HandleCharacterDataEvent();
  } else {
    // The engine takes 1 for an end tag and 0 for a start tag.
    HandleTagEvent(element, event == ElementEvent::End ? 1 : 0);
    // Returns before FollowEngine, so no markers are written for the tag that reached the limit.
    if (Session->Depth >= kMaxDepth) return kNestingOverflow;
  }
  const Status status = FollowEngine();
  SetTextContext();
  return status;
}

Status EngineRecorder::FollowEngine() {
  struct Wanted {
    std::uint16_t Element, TagNumber;
  };
  std::vector<Wanted> wanted;
  // Entries 1 to Depth inclusive, keeping only ids at or above FirstRealElement, form the stack
  // the recorder must match.
  for (int i = 1; i <= Session->Depth; ++i) {
    const OpenElementEntry& entry = Session->Stack[i];
    if (entry.Element >= Lgc->FirstRealElement)
      wanted.push_back({entry.Element, static_cast<std::uint16_t>(entry.TagNumber)});
  }
  // Common prefix by element and tag number; with entries [doc, p, data] and wanted [doc, ul], one
  // matches, the data entry goes silently, {-p} is written, then {+ul}. A reopened element with a
  // new tag number does not match, so it is closed and opened again.
  std::size_t same = 0;
  while (same < wanted.size() && same < stack_.size() && stack_[same].Element == wanted[same].Element &&
         stack_[same].TagNumber == wanted[same].TagNumber)
    ++same;
  while (stack_.size() > same) {
    const std::uint16_t top = stack_.back().Element;
    stack_.pop_back();
    if (IsPseudo(top)) continue;
    if (const Status status = Write("{-" + std::string(GetElementName(top)) + "}"); status != kOk) return status;
  }
  for (std::size_t i = same; i < wanted.size(); ++i) {
    // Only the innermost wanted entry belongs to the tag itself; parents opened around it by
    // implication get neither attributes nor the marked flag.
    const bool own = i + 1 == wanted.size();
    Push(wanted[i].Element, own && TakeNetPending() != 0, wanted[i].TagNumber);
    const std::uint16_t id = wanted[i].Element;
    const std::string marker = IsPseudo(id) ? "{#}"
                               : IsLgcElement(id)
                                   ? "{+" + std::string(GetElementName(id)) + (own ? AttributeText() : "") + "}"
                                   : "{+?}";
    if (const Status status = Write(marker); status != kOk) return status;
  }
  return kOk;
}

// Answered by the engine instead of the recorder's own stack; the journal calls below forward to
// the engine the same way.
bool EngineRecorder::InElementContent() { return ::sg2prs::InElementContent(); }

std::uint64_t EngineRecorder::GetJournalPosition() { return ::sg2prs::GetJournalPosition(); }
void EngineRecorder::SetJournalFloor(std::uint64_t floor) { ::sg2prs::SetJournalFloor(floor); }
void EngineRecorder::SetNextEventOuterReach(bool reached) { ::sg2prs::SetNextEventOuterReach(reached); }

}  // namespace sg2prs::testing_instance
