// The general actions: running the rule actions of each reduction, storing
// token texts as runs, run and value-list housekeeping, the document type,
// notation, comment, title and processing-instruction events, the deferred
// events, the open requests and the end of a run.
#include <algorithm>
#include <cstring>

#include "Declarations.h"
#include "EventCodes.h"
#include "SgmlParser.h"
#include "StackWords.h"

namespace vx::sgml {
namespace {

// Only these token kinds have their text kept as a run by StoreTokenText. Any other token leaves
// the runs as they are.
bool StoresText(int16_t token) {
  return token == token::Name || token == token::NameTokenText || token == token::Digits || token == token::Text ||
         token == token::Data;
}

}  // namespace

// Runs one rule action. A result of 0 means no event this time. Any other value is the event or
// request code that the record now holds. Codes not handled here give 0.
uint16_t SgmlParser::GeneralAction(uint16_t code, uint16_t argument) {
  int32_t start = 0;
  int32_t length = 0;
  switch (code) {
    case action::KeepName:
    case action::KeepEntityName: return 0;
    case action::EmitDoctypeName: return EmitEventFromStack(EventCode::DoctypeName);
    case action::EmitDoctypeEnd: return EmitNone(EventCode::DoctypeEnd);
    // The name's run is popped and the buffer cut at its start. The name then goes into the value
    // list as a node of type 0 and out in the start event.
    case action::StartNotationDecl: {
      if (!PopRunCut(start, length)) return InternalError();
      ValueList* node = values_.AddChild(items_.get() + start, static_cast<uint16_t>(std::max(length, 0)), 0);
      if (!node) return InternalError();
      return EmitEvent(EventCode::NotationDeclStart, node->Text(), node->Length());
    }
    case action::EndNotationDecl: {
      ValueList* node = values_.Last();
      if (!node) return InternalError();
      // The notation's last child is taken as the system identifier and the one before it as the
      // public identifier. A missing identifier, or one without text, queues nothing.
      ValueList* systemNode = node->Last();
      ValueList* publicNode = systemNode ? systemNode->Prev() : nullptr;
      QueueAction(action::EmitQueuedEvent, EventCode::NotationDeclEnd);
      QueueAction(action::StoreNotation);
      if (systemNode && systemNode->Text()) {
        // Each identifier's pointer goes in just before the EmitQueuedString that pops it from
        // actions_.
        Queue(reinterpret_cast<uintptr_t>(systemNode->Text()));
        QueueAction(action::EmitQueuedString, EventCode::NotationSystemId);
      }
      if (publicNode && publicNode->Text()) {
        Queue(reinterpret_cast<uintptr_t>(publicNode->Text()));
        QueueAction(action::EmitQueuedString, EventCode::NotationPublicId);
      }
      return 0;
    }
    case action::StoreNotation: {
      // The next-to-last value holds the notation's name and the last one its identifiers. When
      // Define gives no declaration nothing is filled, but both values still go.
      if (values_.Count() < 2) return InternalError();
      ValueList* node = values_.Last();
      NamedDecl* decl = declarations_.Define(kNotation, node->Prev()->Text(), generalFold_);
      if (decl) static_cast<NotationDecl*>(decl)->Fill(*node);
      values_.RemoveLast();
      values_.RemoveLast();
      return 0;
    }
    case action::EmitProcessingInstruction: return EmitEventFromStack(EventCode::ProcessingInstruction, "d");
    case action::EmitEntityProcessingInstruction:
      return EmitEventFromStack(EventCode::EntityProcessingInstruction, "d");
    case action::EmitCommentDeclStart: return EmitNone(EventCode::CommentDeclStart);
    case action::EmitCommentDeclEnd: return EmitNone(EventCode::CommentDeclEnd);
    case action::EmitCommentStart: return EmitNone(EventCode::CommentStart);
    case action::EmitCommentEnd: return EmitNone(EventCode::CommentEnd);
    case action::EmitCommentText: return EmitEventFromStack(EventCode::CommentText, "d");
    case action::EmitTitleText: return EmitEventFromStack(EventCode::TitleText);
    case action::EmitCommentDeclTitleText: return EmitEventFromStack(EventCode::CommentDeclTitleText);
    case action::EmitQueuedEvent: return EmitNone(argument);
    // The value is the low half of the next word popped from actions_.
    case action::EmitQueuedValue: return EmitValue(argument, LowHalf(actions_.Pop()));
    case action::EmitQueuedString: return EmitString(argument, reinterpret_cast<const char16_t*>(actions_.Pop()));
    case action::RequestMainInput:
      openAsked_ = OpenAsked::kMainInput;
      Request(EventCode::OpenMainInput, 1);
      record.Args[0] = 1;
      return EventCode::OpenMainInput;
    case action::RequestMainOutput:
      outputAsked_ = true;
      Request(EventCode::OpenMainOutput, 1);
      record.Args[0] = 2;
      return EventCode::OpenMainOutput;
    case action::EndOfRun: return EndOfRun();
    // Both pops also cut the buffer back to the popped run's start, dropping its units and any
    // after it.
    case action::PopRun: return PopRunCut(start, length) ? 0 : InternalError();
    case action::PopTwoRuns: return PopRunCut(start, length) && PopRunCut(start, length) ? 0 : InternalError();
    case action::PushEmptyRun: return PushRun(itemsUsed_, 0) ? 0 : InternalError();
    // The popped run must lie right after the one below it, which then grows to cover both: below
    // (10, 4) and top (14, 3) become (10, 7). A negative top length adds nothing.
    case action::JoinRuns: {
      int32_t belowStart = 0;
      int32_t belowLength = 0;
      if (!PopRun(start, length) || !TopRun(belowStart, belowLength)) return InternalError();
      return SetTopRun(belowStart, belowLength + std::max(length, 0)) ? 0 : InternalError();
    }
    case action::NormalizeMinimumLiteral: return NormalizeMinimumLiteral();
    case action::StartList: return InsertLengthUnit(false);
    case action::AppendToList: return InsertLengthUnit(true);
    case action::AttachLastValue: return values_.AttachLast() ? 0 : InternalError();
    case action::RemoveLastValue: return values_.RemoveLast() ? 0 : InternalError();
    case action::ClearValues: values_.Clear(); return 0;
    case action::ReportQueuedError: return ReportQueuedError(argument);
    default: return 0;
  }
}

uint16_t SgmlParser::ReportQueuedError(uint16_t message) { return ReportError(message, 0); }

// Copies the head source's pending token, which is not yet consumed, so its units start at
// `start`; the length is clamped to 0..count. An empty token still pushes an empty run, so each
// kept token gives exactly one run.
uint16_t SgmlParser::StoreTokenText() {
  InputSource* head = sources_;
  if (!head || !StoresText(head->token)) return 0;
  const int32_t length = std::min<int32_t>(std::max<int16_t>(head->tokenLength, 0), static_cast<int32_t>(head->count));
  if (length == 0) return PushRun(itemsUsed_, 0) ? 0 : InternalError();
  return PushUnits(head->buffer + head->start, length) ? 0 : InternalError();
}

// Pops the top run, cutting the buffer at its start, and adds its units to the value list as a
// node of the given type.
uint16_t SgmlParser::AddRunToValues(uint16_t type) {
  int32_t start = 0;
  int32_t length = 0;
  if (!PopRunCut(start, length)) return InternalError();
  if (!values_.AddChild(items_.get() + start, static_cast<uint16_t>(std::max(length, 0)), type)) return InternalError();
  return 0;
}

// Prefixes a run with a unit holding its length, the list form that EmitListEvent reads. Without
// mergeBelow the top run becomes a one-element list. With it, the popped element joins the list
// run below, which must end where the element starts: list (20, 6) and element (26, 3) give a 3 at
// 26 and the list (20, 10).
uint16_t SgmlParser::InsertLengthUnit(bool mergeBelow) {
  int32_t start = 0;
  int32_t length = 0;
  const bool found = mergeBelow ? PopRun(start, length) : TopRun(start, length);
  if (!found || length < 0) return InternalError();
  char16_t* unit = ReserveItems(start, 1);
  if (!unit) return InternalError();
  *unit = static_cast<char16_t>(length);
  if (!mergeBelow) return SetTopRun(start, length + 1) ? 0 : InternalError();
  int32_t belowStart = 0;
  int32_t belowLength = 0;
  if (!TopRun(belowStart, belowLength)) return InternalError();
  return SetTopRun(belowStart, belowLength + length + 1) ? 0 : InternalError();
}

// Rewrites the top run in place. CodeChar(10) units go. CodeChar(13) and space units become a
// single space, never leading. A trailing space goes. Other units that are not digit, letter or
// special are dropped and raise message 4 once. Space, A, CodeChar(13), space, B, space becomes A,
// space, B, and later units move down three.
uint16_t SgmlParser::NormalizeMinimumLiteral() {
  int32_t start = 0;
  int32_t length = 0;
  if (!TopRun(start, length)) return InternalError();
  const char16_t recordStart = CodeChar(10);
  const char16_t recordEnd = CodeChar(13);
  const char16_t space = CodeChar(32);
  char16_t* units = items_.get();
  int32_t kept = start;
  bool invalid = false;
  for (int32_t i = start; i < start + length; ++i) {
    const char16_t c = units[i];
    if (c == recordStart) continue;
    if (c == recordEnd || c == space) {
      if (kept > start && units[kept - 1] != space) units[kept++] = space;
      continue;
    }
    if (Class(c) & (ClassDigit | ClassLetter | ClassSpecial))
      units[kept++] = c;
    else
      invalid = true;
  }
  if (kept > start && units[kept - 1] == space) --kept;
  const int32_t removed = start + std::max(length, 0) - kept;
  if (removed > 0) {
    const int32_t end = start + length;
    if (end < itemsUsed_)
      std::memmove(units + kept, units + end, static_cast<size_t>(itemsUsed_ - end) * sizeof(char16_t));
    itemsUsed_ -= removed;
  }
  if (!SetTopRun(start, kept - start)) return InternalError();
  return invalid ? ReportError(4, 0) : 0;
}

// Closes what is open, one request per call. Each request queues EndOfRun again, so the next step
// comes back here. The orphan handle goes first, then each source's handle as it is popped (a
// handle of 0 gets no request), then the output. Only then is done_ set and ParseDone returned.
uint16_t SgmlParser::EndOfRun() {
  actions_.Clear();
  actions_.Push(0);
  if (orphanHandle_) {
    QueueAction(action::EndOfRun);
    Request(EventCode::CloseInput, 1);
    record.Args[0] = orphanHandle_;
    orphanHandle_ = 0;
    return EventCode::CloseInput;
  }
  while (sources_) {
    const uintptr_t handle = PopSource();
    if (handle) {
      QueueAction(action::EndOfRun);
      Request(EventCode::CloseInput, 1);
      record.Args[0] = handle;
      return EventCode::CloseInput;
    }
  }
  if (outputOpen_) {
    QueueAction(action::EndOfRun);
    outputOpen_ = false;
    Request(EventCode::CloseOutput, 1);
    record.Args[0] = outputHandle_;
    return EventCode::CloseOutput;
  }
  done_ = true;
  return Request(EventCode::ParseDone, 0);
}

}  // namespace vx::sgml
