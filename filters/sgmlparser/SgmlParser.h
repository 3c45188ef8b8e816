// One instance of the DTD parser: the event record the host talks through,
// the scanner and engine built for the environment's concrete syntax, the
// stack of input sources, the item buffer that holds token texts and event
// arguments, and the pending actions that turn reductions into events.
//
// Each ParseStep reads what the host left in the record and runs until
// exactly one event, request or message is ready there. Nothing throws out of
// a step: problems in the DTD become message events, and a parser that runs
// out of memory or room ends its run with a fatal message.
#pragma once

#include <cstdint>
#include <memory>

#include "ConcreteSyntax.h"
#include "DeclTable.h"
#include "EventRecord.h"
#include "InputSource.h"
#include "LrEngine.h"
#include "MessageObject.h"
#include "Scanner.h"
#include "SgmlMessageCodes.h"
#include "SgmlMessageLocation.h"
#include "ValueList.h"
#include "ValueStack.h"
#include "grammar/GrammarActions.h"
#include "platform/single_use_memory.h"

namespace vx::sgml {

struct AttributeList;

// What a message's text names besides its code, and the place it is
// reported at when that is not where the head source stands now.
struct MessageDetail {
  uint64_t count = 0;      // %k% in the text
  uint32_t character = 0;  // %u% in the text
  bool placed = false;     // the head source's line and column below
  int32_t line = 0;        // record ends consumed, as InputSource::line
  uint32_t column = 0;
};

// An instance lives at addresses that no earlier one had: the host's handle
// is its address, and a closed instance's handle must never name a newer one.
class SgmlParser final : public platform::SingleUseObject<SgmlParser> {
 public:
  static constexpr uint32_t kInputUnits = 4096;
  static constexpr int32_t kItemCapacity = 16380;
  static constexpr int kEngineEntries = 300;
  // More unread units than this and no text is requested.
  static constexpr uint32_t kReadThreshold = 256;
  static constexpr uint32_t kMaxSources = 32;
  // Source names longer than this are shortened in message texts.
  static constexpr uint32_t kMaxMessageName = 200;
  // A message's text alone, its numbers filled in, is cut to this length.
  static constexpr size_t kMaxMessageText = 512;

  // Makes an instance over the environment's concrete syntax; null for a
  // null environment, one without the syntax service, or without memory.
  static SgmlParser* Create(MessageObject* environment);
  ~SgmlParser();
  SgmlParser(const SgmlParser&) = delete;
  SgmlParser& operator=(const SgmlParser&) = delete;

  // One step: the host's answer in, one code out (also left in the record).
  uint16_t ParseStep();
  // Ends the run with the internal-error message (for a step that failed
  // in a way no check foresaw).
  uint16_t ReportInternalError();

  // The record sits at the instance's address.
  EventRecord record{};

 private:
  SgmlParser() = default;
  bool Init(MessageObject* environment);
  void Reset();
  void ReleaseAttributeList();

  // The host's answer; the code of a fatal message it calls for, else -1.
  int TakeAnswer();
  int OpenedInput(uintptr_t handle, const char16_t* name);

  // Source stack.
  uint32_t Depth() const;
  bool Detach(InputSource& source);
  void AttachBuffer(InputSource& source);
  void Compact(InputSource& source);
  void PushSource(InputSource* source);
  // Pops and deletes the head, gives the shared buffer back to the new head
  // and returns the popped source's handle (0 for an in-memory one).
  uintptr_t PopSource();
  const InputSource* InnermostStream() const;

  // One pass of the parse step over the head source: its end, or its next
  // token given to the engine. Each of these returns true when the step
  // ends, with the code it leaves in the record in `code`; `stop` is set
  // when an error message has been placed there and the step is to end
  // once the token is taken.
  bool RunToken(uint16_t& code);
  // The head source has ended: the main input must leave the grammar
  // complete; a stream-backed source is closed with CloseInput.
  bool EndHeadSource(uint16_t& code);
  // The forced token, or the scanner's next token once enough text is read
  // (else a ReadText request ends the step).
  bool TakeToken(int16_t& token, bool& stop, uint16_t& code);
  // Skips the non-SGML characters at the head of the source that repeat the
  // run being skipped (or begin one): true when it skipped any. The run is
  // reported, with its count and its place, once another unit follows it.
  bool SkipNonSgml(InputSource& head);
  uint16_t ReportNonSgml();
  // No token of the current state covers the text: a token that lets the
  // grammar go on is inserted before it, with an error message.
  bool RecoverFromNoToken(int16_t& token, bool& stop, uint16_t& code);
  // The engine takes the token; a syntax error inserts a token that lets it
  // go on, or drops the token, with an error message.
  bool ProcessToken(int16_t token, bool& stop, uint16_t& code);
  // The first error after the parse went well for a while (errorLevel_ 0)
  // is reported; those that follow it while it recovers are not. True when
  // the report turned fatal and the step ends now; else `stop` is set.
  bool ReportFirstError(int message, bool& stop, uint16_t& code);

  // Dispatcher.
  uint16_t RunActions();
  // One action by its group; 0 to go on, or the code it set.
  uint16_t RunAction(uint16_t code, uint16_t argument);
  bool Queue(uintptr_t word);
  bool QueueAction(uint16_t code, uint16_t argument = 0);

  // Item buffer and runs (start and length as i16 halves of a run entry).
  char16_t* ReserveItems(int32_t at, int32_t n);
  bool PushRun(int32_t start, int32_t length);
  bool TopRun(int32_t& start, int32_t& length) const;
  // Removes the top run; false at the sentinel.
  bool PopRun(int32_t& start, int32_t& length);
  // Removes it and cuts the used part back to its start.
  bool PopRunCut(int32_t& start, int32_t& length);
  bool SetTopRun(int32_t start, int32_t length);
  // Appends units as a new run at the end of the used part.
  bool PushUnits(const char16_t* units, int32_t n);

  // Emitters; each returns the code it set, or the fatal message's code.
  uint16_t EmitEvent(uint16_t code, const char16_t* from, int32_t count, const char* format = nullptr);
  uint16_t EmitEventFromStack(uint16_t code, const char* format = nullptr);
  uint16_t EmitListEvent(uint16_t code, uint16_t endCode, const char* format = nullptr);
  uint16_t EmitNone(uint16_t code);
  uint16_t EmitValue(uint16_t code, uint16_t value);
  uint16_t EmitString(uint16_t code, const char16_t* text);
  uint16_t Request(uint16_t code, uint16_t argCount);

  // Messages, by code (SgmlMessageCodes.h).
  uint16_t ReportError(int code, int severity, const MessageDetail& detail = {});
  uint16_t Fatal(int code) { return ReportError(code, -1); }
  // A failure that ends the run: the item buffer full when that was the
  // cause, else an internal error (no memory, or a state no check foresaw).
  uint16_t InternalError() {
    memoryFailed_ = false;
    const bool full = itemsFull_;
    itemsFull_ = false;
    return ReportError(full ? SgmlMessageMarkupTooLong : SgmlMessageInternal, -1);
  }
  // The engine's stack of states is full: the markup nests deeper than
  // kEngineEntries states hold. The message says so.
  uint16_t StackFull() { return ReportError(SgmlMessageNestedTooDeeply, -1); }
  // An entity reference would open more than kMaxSources sources at once.
  uint16_t EntitiesTooDeep() { return ReportError(SgmlMessageEntitiesTooDeep, -1); }
  // A syntax error that the recovery cannot get past. While the parser is
  // still recovering from the error it reported, that error is not said
  // again: the message says that the parse stops.
  uint16_t SyntaxFatal(int code) { return ReportError(errorLevel_ > 0 ? SgmlMessageCannotGetPast : code, -1); }

  char16_t CodeChar(int reference) const;
  const char16_t* Delimiter(int token) const;

  // Action handlers by group; each returns 0 to go on or the code it set.
  uint16_t GeneralAction(uint16_t code, uint16_t argument);
  uint16_t EntityAction(uint16_t code, uint16_t argument);
  uint16_t ElementAction(uint16_t code, uint16_t argument);
  uint16_t AttlistAction(uint16_t code, uint16_t argument);
  uint16_t ShortrefAction(uint16_t code, uint16_t argument);
  uint16_t MarkedSectionAction(uint16_t code);
  uint16_t ReportQueuedError(uint16_t message);

  // Pieces of the handlers.
  uint16_t StoreTokenText();
  uint16_t AddRunToValues(uint16_t type);
  uint16_t WrapTopRun(const char16_t* before, const char16_t* after);
  uint16_t InsertLengthUnit(bool mergeBelow);
  uint16_t NormalizeMinimumLiteral();
  uint16_t CharacterNumber();
  uint16_t FunctionCharacter();
  uint16_t EntityReferenceText();
  uint16_t CharacterInAttributeValue();
  uint16_t EndEntityDeclaration();
  uint16_t EntityDeclarationEvents();
  uint16_t DataAttributeSpecs(ValueList* spec);
  uint16_t DataAttributeValues(ValueList* value);
  uint16_t DoctypeExternalId();
  uint16_t ParameterEntityReference();
  uint16_t EndOfEntityText();
  uint16_t OpenExternalEntity(uint16_t entityClass);
  uint16_t EndOfRun();
  uint16_t NameListEvents(uint16_t nameCode, uint16_t groupCode, uint16_t argument, uint16_t code, bool keepNodes,
                          uint16_t nodeType);
  uint16_t AttlistNames();
  uint16_t DefaultValue();
  uint16_t CheckDataAttribute(uint16_t argument);
  uint16_t CheckDuplicateDataAttributes();
  uint16_t ShortrefMapping();
  // Rewrites the top run as a list of tokens by the declared value.
  bool NormalizeAttributeValue(int kind);
  int CheckAttributeValue(int kind) const;
  uint16_t Class(char16_t c) const { return LookupFloor(syntax_->CharClasses, c); }

  // Binding to the environment.
  MessageObject* environment_ = nullptr;
  MessageObject* service_ = nullptr;
  const ConcreteSyntax* syntax_ = nullptr;
  std::unique_ptr<uint16_t[]> digitTable_;

  Scanner scanner_;
  LrEngine engine_;
  DeclTable declarations_;
  ValueStack runs_{20};
  ValueStack actions_{20};
  ValueStack openEntities_{20};
  // The pool before the tree: it outlives the nodes it serves.
  ValueListPool valuePool_;
  ValueList values_{&valuePool_};

  // The list of the attribute definition list declaration being read; a
  // notation it names takes a reference to it.
  AttributeList* attributeList_ = nullptr;

  std::unique_ptr<char16_t[]> inputBuffer_;
  InputSource* sources_ = nullptr;
  uintptr_t outputHandle_ = 0;
  bool outputOpen_ = false;
  bool outputAsked_ = false;

  std::unique_ptr<char16_t[]> items_;
  int32_t itemsUsed_ = 0;
  uint32_t runDepth_ = 0;  // runs above the sentinel
  int32_t textLength_ = 0;
  int16_t forcedToken_ = 0;
  int16_t declaredValue_ = 0;
  int32_t errorLevel_ = 0;
  // The run of non-SGML characters being skipped: how many, which one, and
  // where in the head source it began. Reported when it ends.
  struct NonSgmlRun {
    uint64_t count = 0;
    char16_t unit = 0;
    int32_t line = 0;
    uint32_t column = 0;
  };
  NonSgmlRun nonSgml_{};
  const uint16_t* entityFold_ = nullptr;
  const uint16_t* generalFold_ = nullptr;

  // The protocol's memory: the ReadText still unanswered (its source and
  // free units), what an open request was for, a stream the host opened
  // that no source record could be made for (closed first by the drain),
  // and whether ParseDone was reported.
  const InputSource* readSource_ = nullptr;
  uint32_t readFree_ = 0;
  enum class OpenAsked { kNone, kMainInput, kEntity };
  OpenAsked openAsked_ = OpenAsked::kNone;
  const char16_t* openName_ = nullptr;
  uintptr_t orphanHandle_ = 0;
  bool done_ = false;
  // A word could not be queued or pushed: the step ends with message 9.
  bool memoryFailed_ = false;
  // The item buffer had no room for what an action or an event needed.
  bool itemsFull_ = false;

  SgmlMessageLocation location_{};
  char16_t messageText_[kMaxMessageText + 1] = {};
};

}  // namespace vx::sgml
