#include "SgmlParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "AttributeList.h"
#include "CharMapBuilder.h"
#include "Declarations.h"
#include "EventCodes.h"
#include "ServiceIds.h"
#include "ServiceObject.h"
#include "StackWords.h"
#include "TextString.h"
#include "WideText.h"

namespace vx::sgml {
namespace {

// Tried in order when the input does not fit: a positive token is inserted
// before the offending input, a negative one drops the offending token when
// it is that token.
constexpr std::array<int16_t, 9> kRecoveryList = {token::Separator, -token::Separator, token::MDC,
                                                  token::PIC,       token::GRPC,       token::GRPO,
                                                  -token::GRPC,     -token::GRPO,      0};

// Errors raised while the error counter is above 0 stay silent; from this
// level on every error is fatal.
constexpr int32_t kFatalErrorLevel = 320;

}  // namespace

SgmlParser* SgmlParser::Create(MessageObject* environment) {
  if (!environment) return nullptr;
  std::unique_ptr<SgmlParser> parser(new (std::nothrow) SgmlParser);
  if (!parser || !parser->Init(environment)) return nullptr;
  return parser.release();
}

bool SgmlParser::Init(MessageObject* environment) {
  record.Reserved = reinterpret_cast<uintptr_t>(this);
  environment_ = environment;
  environment_->AddRef();
  service_ = QueryService(environment_, service_ids::kSyntaxPointerId);
  if (!service_) return false;
  syntax_ = *ServiceTable<const ConcreteSyntax*>(service_);
  if (!syntax_ || !syntax_->CodeTable || !syntax_->CharClasses || !syntax_->Delimiters) return false;
  if (!scanner_.Build(syntax_) || !engine_.Init(&kGrammar, kEngineEntries)) return false;
  entityFold_ = syntax_->NameCaseEntity ? syntax_->CaseFold : nullptr;
  generalFold_ = syntax_->NameCaseGeneral ? syntax_->CaseFold : nullptr;

  CharMapBuilder digits;
  for (uint16_t value = 0; value < 10; ++value) {
    if (!digits.Add(static_cast<char16_t>(syntax_->CodeTable['0' + value]), value, 0)) return false;
  }
  digitTable_ = digits.Build(1);
  inputBuffer_.reset(new (std::nothrow) char16_t[kInputUnits]);
  items_.reset(new (std::nothrow) char16_t[kItemCapacity + 1]);
  if (!digitTable_ || !inputBuffer_ || !items_) return false;
  items_[kItemCapacity] = 0;
  Reset();
  return true;
}

SgmlParser::~SgmlParser() {
  Reset();
  if (service_) service_->Release();
  if (environment_) environment_->Release();
}

void SgmlParser::ReleaseAttributeList() {
  // A list that a notation took is the notation's now; one that none took
  // is still ours.
  if (attributeList_ && attributeList_->references == 0) delete attributeList_;
  attributeList_ = nullptr;
}

void SgmlParser::Reset() {
  engine_.Init(nullptr, 0);
  ReleaseAttributeList();
  declarations_.Clear();
  runs_.Clear();
  actions_.Clear();
  openEntities_.Clear();
  values_.Clear();
  while (sources_) PopSource();
  itemsUsed_ = 0;
  runDepth_ = 0;
  outputOpen_ = false;
  outputAsked_ = false;
  textLength_ = 0;
  outputHandle_ = 0;
  forcedToken_ = 0;
  errorLevel_ = 0;
  declaredValue_ = 0;
  readSource_ = nullptr;
  readFree_ = 0;
  openAsked_ = OpenAsked::kNone;
  openName_ = nullptr;
  orphanHandle_ = 0;
  done_ = false;
  memoryFailed_ = false;
  itemsFull_ = false;
  nonSgml_ = {};
  runs_.Push(0);
  actions_.Push(0);
  openEntities_.Push(0);
}

char16_t SgmlParser::CodeChar(int reference) const { return static_cast<char16_t>(syntax_->CodeTable[reference]); }

const char16_t* SgmlParser::Delimiter(int token) const {
  const char16_t* text = syntax_->Delimiters[token - token::AND];
  return text ? text : u"";
}

// ---- The host's answer --------------------------------------------------

int SgmlParser::TakeAnswer() {
  if (record.Tag == 1 && record.Code == EventCode::TextData) {
    // Only the text asked for, and never more than the room offered.
    if (readSource_ && readSource_ == sources_) {
      const uint32_t delivered = std::min<uint32_t>(SlotLow16(record.Args[0]), readFree_);
      sources_->count += delivered;
      sources_->endSeen = SlotLow16(record.Args[1]) != 0 ? 1 : 0;
    }
    readSource_ = nullptr;
    return -1;
  }
  if (record.Tag != 0) return -1;
  switch (record.Code) {
    case EventCode::StartParse:
      Reset();
      QueueAction(action::RequestMainOutput);
      QueueAction(action::RequestMainInput);
      return memoryFailed_ ? 9 : -1;
    case EventCode::StreamOpened:
      if (record.Args[0] == StreamKindInput)
        return OpenedInput(record.Args[1], reinterpret_cast<const char16_t*>(record.Args[2]));
      if (record.Args[0] == StreamKindOutput && outputAsked_ && !outputOpen_) {
        outputAsked_ = false;
        outputOpen_ = true;
        outputHandle_ = record.Args[1];
      }
      return -1;
    default: return -1;
  }
}

int SgmlParser::OpenedInput(uintptr_t handle, const char16_t* name) {
  const OpenAsked asked = openAsked_;
  openAsked_ = OpenAsked::kNone;
  if (asked == OpenAsked::kNone) return -1;
  std::unique_ptr<InputSource> source(new (std::nothrow) InputSource);
  if (handle == 0) {
    // The host could not open the entity: its text is empty, so the token
    // that begins it and the end of its text still pair up.
    if (asked != OpenAsked::kEntity) return -1;
    name = openName_;
    if (source) {
      source->endSeen = 1;
      source->column = 1;
    }
  } else if (source) {
    source->streamBacked = 1;
    source->handle = handle;
  }
  if (!source) {
    orphanHandle_ = handle;
    return 9;
  }
  if (name) {
    const uint16_t length = WideLength(name);
    source->name.reset(new (std::nothrow) char16_t[size_t{length} + 1]);
    if (source->name) WideCopyN(source->name.get(), name, size_t{length} + 1);
  }
  const bool stream = source->streamBacked != 0;
  // The new stream takes the shared buffer from the stream that holds it
  // (the innermost one, perhaps below entity text read from memory), which
  // keeps its unread text in a copy of its own.
  InputSource* holder = sources_;
  while (holder && !holder->streamBacked) holder = holder->next;
  if (stream && holder && !Detach(*holder)) {
    orphanHandle_ = handle;
    return 9;
  }
  PushSource(source.release());
  if (stream) AttachBuffer(*sources_);
  return Depth() > kMaxSources ? SgmlMessageEntitiesTooDeep : -1;
}

// ---- Source stack -------------------------------------------------------

uint32_t SgmlParser::Depth() const {
  uint32_t depth = 0;
  for (const InputSource* source = sources_; source; source = source->next) ++depth;
  return depth;
}

bool SgmlParser::Detach(InputSource& source) {
  if (source.buffer != inputBuffer_.get()) return true;
  source.Rebase(CodeChar(13));
  std::unique_ptr<char16_t[]> copy;
  if (source.count > 0) {
    copy.reset(new (std::nothrow) char16_t[source.count]);
    if (!copy) return false;
    std::memcpy(copy.get(), source.buffer + source.start, source.count * sizeof(char16_t));
  }
  source.privateText = std::move(copy);
  source.buffer = source.privateText.get();
  source.start = 0;
  source.capacity = source.count;
  if (readSource_ == &source) readSource_ = nullptr;
  return true;
}

void SgmlParser::AttachBuffer(InputSource& source) {
  if (source.buffer == inputBuffer_.get()) return;
  source.Rebase(CodeChar(13));
  const uint32_t count = std::min<uint32_t>(source.count, kInputUnits);
  if (count > 0) std::memmove(inputBuffer_.get(), source.buffer + source.start, count * sizeof(char16_t));
  source.privateText.reset();
  source.buffer = inputBuffer_.get();
  source.start = 0;
  source.count = count;
  source.capacity = kInputUnits;
}

void SgmlParser::Compact(InputSource& source) {
  source.Rebase(CodeChar(13));
  if (source.start > 0 && source.count > 0)
    std::memmove(source.buffer, source.buffer + source.start, source.count * sizeof(char16_t));
  source.start = 0;
}

void SgmlParser::PushSource(InputSource* source) {
  source->next = sources_;
  sources_ = source;
}

uintptr_t SgmlParser::PopSource() {
  InputSource* head = sources_;
  if (!head) return 0;
  sources_ = head->next;
  const uintptr_t handle = head->streamBacked ? head->handle : 0;
  if (readSource_ == head) readSource_ = nullptr;
  delete head;
  if (sources_ && sources_->streamBacked) AttachBuffer(*sources_);
  return handle;
}

const InputSource* SgmlParser::InnermostStream() const {
  for (const InputSource* source = sources_; source; source = source->next) {
    if (source->streamBacked) return source;
  }
  return nullptr;
}

// ---- The parse step -----------------------------------------------------

uint16_t SgmlParser::ParseStep() {
  if (done_ && !(record.Tag == 0 && record.Code == EventCode::StartParse)) {
    Request(EventCode::ParseDone, 0);
    return EventCode::ParseDone;
  }
  const int fatal = TakeAnswer();
  record.Code = EventCode::NoEvent;
  record.Tag = 0;
  record.ArgCount = 0;
  textLength_ = 0;
  itemsFull_ = false;
  if (fatal >= 0) return Fatal(fatal);

  for (;;) {
    if (const uint16_t code = RunActions()) return code;
    if (!sources_) {
      QueueAction(action::EndOfRun);
      if (memoryFailed_) return InternalError();
      continue;
    }
    uint16_t code = 0;
    if (RunToken(code)) return code;
  }
}

uint16_t SgmlParser::ReportInternalError() { return InternalError(); }

bool SgmlParser::RunToken(uint16_t& code) {
  InputSource* head = sources_;
  if (head->token == token::EndOfSource) return EndHeadSource(code);
  head->Consume();
  bool stop = false;
  int16_t token = 0;
  if (TakeToken(token, stop, code)) return true;
  // No token: the text taken was skipped.
  if (token == 0) return false;
  return ProcessToken(token, stop, code);
}

bool SgmlParser::EndHeadSource(uint16_t& code) {
  if (!sources_->next) {
    // The main input's end must complete the grammar and close every
    // marked section; a declaration or section left open there is an
    // error, not a silent end.
    const int reduced = engine_.DefaultReductions();
    if (reduced == LrEngine::kStackFull) {
      code = StackFull();
      return true;
    }
    if (engine_.CurrentState() != kGrammar.finalState || sources_->nesting != 0) {
      code = Fatal(1);
      return true;
    }
  }
  const uintptr_t handle = PopSource();
  if (!sources_) QueueAction(action::EndOfRun);
  if (memoryFailed_) {
    code = InternalError();
    return true;
  }
  if (handle) {
    Request(EventCode::CloseInput, 1);
    record.Args[0] = handle;
    code = EventCode::CloseInput;
    return true;
  }
  return false;
}

bool SgmlParser::TakeToken(int16_t& token, bool& stop, uint16_t& code) {
  InputSource* head = sources_;
  if (forcedToken_) {
    token = forcedToken_;
    head->token = token;
    head->tokenLength = 0;
    forcedToken_ = 0;
    return false;
  }
  if (head->count < kReadThreshold && !head->endSeen) {
    Compact(*head);
    readSource_ = head;
    readFree_ = head->capacity - head->start - head->count;
    Request(EventCode::ReadText, 4);
    record.Args[0] = head->handle;
    record.Args[1] = 1;
    record.Args[2] = reinterpret_cast<uintptr_t>(head->buffer + head->start + head->count);
    record.Args[3] = readFree_;
    code = EventCode::ReadText;
    return true;
  }
  // Before the engine makes its default reductions for the next token:
  // the actions they record must go with that token in this step. The head
  // unit is tested here, inline, since nearly every step starts with an SGML
  // character.
  if (head->count > 0 && scanner_.IsNonSgml(head->buffer[head->start]) && SkipNonSgml(*head)) return false;
  if (nonSgml_.count > 0) {
    code = ReportNonSgml();
    return true;
  }
  if (engine_.DefaultReductions() == LrEngine::kStackFull) {
    code = StackFull();
    return true;
  }
  token = scanner_.NextToken(engine_.CurrentState(), *head);
  return token == 0 && RecoverFromNoToken(token, stop, code);
}

bool SgmlParser::SkipNonSgml(InputSource& head) {
  const uint32_t n = std::min<uint32_t>(scanner_.NonSgmlRun(head), INT16_MAX);
  if (n == 0) return false;
  const char16_t unit = head.buffer[head.start];
  // Another character ends the run being skipped: that run is reported
  // first, and this one is taken at the next step.
  if (nonSgml_.count > 0 && unit != nonSgml_.unit) return false;
  if (nonSgml_.count == 0) {
    head.Count(CodeChar(13));
    nonSgml_ = {0, unit, head.line, head.column};
  }
  nonSgml_.count += n;
  head.token = 0;
  head.tokenLength = static_cast<int16_t>(n);
  head.Consume();
  return true;
}

uint16_t SgmlParser::ReportNonSgml() {
  const NonSgmlRun run = nonSgml_;
  nonSgml_ = {};
  MessageDetail detail;
  detail.count = run.count;
  detail.character = run.unit;
  detail.placed = true;
  detail.line = run.line;
  detail.column = run.column;
  return ReportError(run.count == 1 ? SgmlMessageNonSgmlCharacter : SgmlMessageNonSgmlCharacters, 0, detail);
}

bool SgmlParser::ReportFirstError(int message, bool& stop, uint16_t& code) {
  if (errorLevel_ != 0) return false;
  code = ReportError(message, 0);
  if (code == EventCode::FatalErrorMessage) return true;
  stop = true;
  return false;
}

bool SgmlParser::RecoverFromNoToken(int16_t& token, bool& stop, uint16_t& code) {
  // Text that no token of this state covers stays unread; a token that
  // lets the grammar go on is inserted before it.
  if (errorLevel_ >= kFatalErrorLevel) {
    code = SyntaxFatal(SgmlMessageUnrecognized);
    return true;
  }
  token = static_cast<int16_t>(engine_.FindRecovery(0, kRecoveryList));
  if (token <= 0) {
    code = SyntaxFatal(SgmlMessageUnrecognized);
    return true;
  }
  if (ReportFirstError(SgmlMessageUnrecognized, stop, code)) return true;
  errorLevel_ = (errorLevel_ + 64) * 2;
  sources_->token = token;
  sources_->tokenLength = 0;
  return false;
}

bool SgmlParser::ProcessToken(int16_t token, bool& stop, uint16_t& code) {
  const int result = engine_.Process(token);
  if (result == LrEngine::kStackFull) {
    code = StackFull();
    return true;
  }
  if (result > 0) {
    errorLevel_ >>= 1;
  } else {
    if (errorLevel_ >= kFatalErrorLevel) {
      code = SyntaxFatal(SgmlMessageSyntax);
      return true;
    }
    const int recovery = engine_.FindRecovery(token, kRecoveryList);
    if (recovery == 0) {
      code = SyntaxFatal(SgmlMessageSyntax);
      return true;
    }
    if (ReportFirstError(SgmlMessageSyntax, stop, code)) return true;
    errorLevel_ += 64;
    if (recovery < 0) {
      // Dropped: its text is consumed at the next pass.
      code = record.Code;
      return stop;
    }
    sources_->token = static_cast<int16_t>(recovery);
    sources_->tokenLength = 0;
    if (engine_.Process(recovery) == LrEngine::kStackFull) {
      code = StackFull();
      return true;
    }
  }
  // The reductions' codes run from the action stack. A token that made
  // none has only its text to store, which is done here unless a message
  // waits in the record: the text then goes in at the next step.
  if (!engine_.HasPendingActions() && !stop) {
    code = StoreTokenText();
    return code != 0;
  }
  QueueAction(action::TakePendingAction);
  if (memoryFailed_) {
    code = InternalError();
    return true;
  }
  code = record.Code;
  return stop;
}

// ---- Dispatcher ---------------------------------------------------------

bool SgmlParser::Queue(uintptr_t word) {
  if (!PushWord(actions_, word)) memoryFailed_ = true;
  return !memoryFailed_;
}

bool SgmlParser::QueueAction(uint16_t code, uint16_t argument) { return Queue(PackHalves(code, argument)); }

uint16_t SgmlParser::RunActions() {
  textLength_ = 0;
  for (;;) {
    const uintptr_t word = PeekWord(actions_);
    uint16_t code = LowHalf(word);
    if (code == 0) return 0;
    uint16_t result = 0;
    if (code == action::TakePendingAction) {
      // The codes of the reductions run in their order, each while this
      // word stays queued below whatever the code queues, so that it comes
      // back after them; at the end of the codes it goes, and the token's
      // text is stored.
      const int next = engine_.NextPendingAction();
      if (next >= 0) {
        result = RunAction(static_cast<uint16_t>(next), 0);
      } else {
        actions_.Pop();
        result = StoreTokenText();
      }
    } else {
      actions_.Pop();
      result = RunAction(code, HighHalf(word));
    }
    if (memoryFailed_) {
      memoryFailed_ = false;
      return InternalError();
    }
    if (result) return result;
  }
}

uint16_t SgmlParser::RunAction(uint16_t code, uint16_t argument) {
  switch (ActionGroupOf(code)) {
    case action_group::General: return GeneralAction(code, argument);
    case action_group::EmptyNode: return values_.AddChild(nullptr, 0, code & 0xFF) ? 0 : InternalError();
    case action_group::RunNode: return AddRunToValues(code & 0xFF);
    case action_group::GroupNodes:
      return values_.Count() >= (code & 0xFFu) && values_.Group(code & 0xFF, 0) ? 0 : InternalError();
    case action_group::Entity: return EntityAction(code, argument);
    case action_group::Element: return ElementAction(code, argument);
    case action_group::Attlist: return AttlistAction(code, argument);
    case action_group::Shortref: return ShortrefAction(code, argument);
    case action_group::MarkedSection: return MarkedSectionAction(code);
    default: return 0;
  }
}

}  // namespace vx::sgml
