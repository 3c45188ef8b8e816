/*
 * Drives one SgmlParser to its end in memory and keeps what it produced. Run gets a parser from
 * Open and hands it to a FakeSession. Each Step calls ParseStep and then answers through the
 * EventRecord that the parser itself owns (record_ points at parser.record), so each reply is
 * written there before the next ParseStep. Steps open streams from the host's texts, serve reads,
 * forget closed inputs, copy messages and draw tagged events with DrawEvent. CheckStructure then
 * checks that a recorded event list pairs up.
 */
#include "FakeHost.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "DefaultSyntax.h"
#include "EventCodes.h"
#include "ScanParse.h"
#include "SgmlParser.h"

namespace vx::sgml {
namespace {

// Handle reported for the main output stream; input handles start at 100, so it never clashes with
// them.
constexpr uintptr_t kOutput = 7;

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) {
    if (c == u'\r')
      narrow += "\\r";
    else if (c == u'\n')
      narrow += "\\n";
    else if (c == u'\t')
      narrow += "\\t";
    else if (c < 0x20 || c > 0x7E)
      narrow += "\\u" + std::to_string(static_cast<unsigned>(c));
    else
      narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

// Truncates each UTF-16 unit to its low byte with no escaping; a null pointer gives an empty
// string.
std::string NarrowPlain(const char16_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// The slot holds a pointer to null-terminated UTF-16 text; a zero slot gives an empty string.
std::u16string Copy(uintptr_t slot) {
  const auto* text = reinterpret_cast<const char16_t*>(slot);
  return text ? std::u16string(text) : std::u16string();
}

bool IsMessage(uint16_t code) {
  return code == EventCode::FatalErrorMessage || code == EventCode::ErrorMessage || code == EventCode::WarningMessage;
}

}  // namespace

// The name comes from the event-code table; an unknown code draws as "Code" plus its number, with
// shape None and so no arguments. A counted text takes exactly the count in units from Args[0]
// without stopping at a null, so the text "abc" with count 2 draws as the name followed by "ab" 2.
std::string DrawEvent(const EventRecord& record, RecordedEvent* out) {
  RecordedEvent event;
  event.code = record.Code;
  const EventCodeInfo* info = FindEventCode(record.Code);
  std::string line = info ? info->name : "Code" + std::to_string(record.Code);
  const EventShape shape = info ? info->shape : EventShape::None;
  switch (shape) {
    case EventShape::CountedText: {
      const auto* text = reinterpret_cast<const char16_t*>(record.Args[0]);
      event.value = SlotLow16(record.Args[1]);
      event.first = text ? std::u16string(text, event.value) : std::u16string();
      line += " \"" + Narrow(event.first) + "\" " + std::to_string(event.value);
      break;
    }
    case EventShape::String:
      event.first = Copy(record.Args[0]);
      line += " \"" + Narrow(event.first) + "\"";
      break;
    case EventShape::TwoStrings:
      event.first = Copy(record.Args[0]);
      event.second = Copy(record.Args[1]);
      line += " \"" + Narrow(event.first) + "\" \"" + Narrow(event.second) + "\"";
      break;
    case EventShape::Value:
      event.value = SlotLow16(record.Args[0]);
      line += " " + std::to_string(event.value);
      break;
    default: break;
  }
  event.line = line;
  if (out) *out = event;
  return line;
}

std::string FakeRun::Lines() const {
  std::string lines;
  for (const RecordedEvent& event : events) lines += event.line + "\n";
  return lines;
}

// The caller owns the returned parser; Run holds it in a unique_ptr.
SgmlParser* FakeHost::Open() { return SgmlParser::Create(DefaultContext()); }

FakeRun FakeHost::Run() const {
  std::unique_ptr<SgmlParser> parser(Open());
  // When no parser can be created, the run is empty and done stays false.
  if (!parser) return {};
  FakeSession session(*this, *parser);
  while (session.Step()) {
  }
  return session.run;
}

// Primes the shared record with StartParse and no arguments, so the first ParseStep finds a start
// request there.
FakeSession::FakeSession(const FakeHost& host, SgmlParser& parser)
    : host_(host), parser_(parser), record_(&parser.record) {
  record_->Code = EventCode::StartParse;
  record_->Tag = 0;
  record_->ArgCount = 0;
}

bool FakeSession::Step() {
  // Once ParseDone has come, no further step is taken; otherwise steps_ counts every call against
  // the host's limit.
  if (run.done || steps_++ >= host_.stepLimit) return false;
  const uint16_t code = parser_.ParseStep();
  // Every code is recorded before it is answered, ParseDone included.
  run.codes.push_back(code);
  EventRecord& r = *record_;
  auto opened = [&](uintptr_t kind, uintptr_t handle, const char16_t* name) {
    r.Code = EventCode::StreamOpened;
    r.Tag = 0;
    r.ArgCount = 3;
    r.Args[0] = kind;
    r.Args[1] = handle;
    r.Args[2] = reinterpret_cast<uintptr_t>(name);
  };
  switch (code) {
    case EventCode::ParseDone: run.done = true; return false;
    case EventCode::OpenMainInput:
      // With the main input refused, the request is answered only with NoEvent.
      if (!host_.answerMainInput) {
        r.Code = EventCode::NoEvent;
        return true;
      }
      inputs_[nextHandle_] = {FrameAsTextStream(host_.mainText), 0};
      ++run.openedInputs;
      opened(StreamKindInput, nextHandle_++, host_.mainName);
      return true;
    case EventCode::OpenMainOutput: opened(StreamKindOutput, kOutput, nullptr); return true;
    case EventCode::OpenEntity: {
      // Args 2 to 4 carry the entity name, public and system identifiers. The system identifier is
      // looked up first; the public one is tried when that fails or the system identifier is
      // empty.
      const std::string name = NarrowPlain(reinterpret_cast<const char16_t*>(r.Args[2]));
      const std::string publicId = NarrowPlain(reinterpret_cast<const char16_t*>(r.Args[3]));
      const std::string systemId = NarrowPlain(reinterpret_cast<const char16_t*>(r.Args[4]));
      run.requests.push_back(name + "|" + publicId + "|" + systemId);
      auto found = host_.entities.find(systemId);
      if (found == host_.entities.end() || systemId.empty()) found = host_.entities.find(publicId);
      if (found == host_.entities.end()) {
        // Not found: the reply names the entity with handle 0 and opens no stream; names_ holds
        // the text so the pointer left in the record stays valid after Step returns.
        names_[0] = reinterpret_cast<const char16_t*>(r.Args[2]);
        opened(StreamKindInput, 0, names_[0].c_str());
        return true;
      }
      inputs_[nextHandle_] = {FrameAsTextStream(found->second), 0};
      // Kept per handle for the same reason: the reply carries a pointer into names_.
      names_[nextHandle_] = std::u16string(systemId.begin(), systemId.end());
      ++run.openedInputs;
      opened(StreamKindInput, nextHandle_, names_[nextHandle_].c_str());
      ++nextHandle_;
      return true;
    }
    // Args: handle, a tag echoed back, the destination buffer and its room in the low 16 bits. An
    // unknown handle gets NoEvent.
    case EventCode::ReadText: {
      auto input = inputs_.find(r.Args[0]);
      if (input == inputs_.end()) {
        r.Code = EventCode::NoEvent;
        return true;
      }
      auto* into = reinterpret_cast<char16_t*>(r.Args[2]);
      const size_t room = SlotLow16(r.Args[3]);
      Input& in = input->second;
      // Copies what fits and replies with the count and an end flag. With 10 units left and room
      // 4, n is 4 and the flag 0; with 2 left, n is 2 and the flag 1; a read after the end gives 0
      // and 1.
      const size_t n = std::min(room, in.text.size() - in.at);
      std::copy_n(in.text.data() + in.at, n, into);
      in.at += n;
      const uintptr_t tag = r.Args[1];
      r.Code = EventCode::TextData;
      r.Tag = tag;
      r.ArgCount = 2;
      r.Args[0] = n;
      r.Args[1] = in.at == in.text.size() ? 1 : 0;
      return true;
    }
    case EventCode::CloseInput:
      // The handle is logged and forgotten, so a later ReadText on it gets NoEvent.
      run.closedInputs.push_back(r.Args[0]);
      inputs_.erase(r.Args[0]);
      r.Code = EventCode::NoEvent;
      return true;
    case EventCode::CloseOutput: r.Code = EventCode::NoEvent; return true;
    default: break;
  }
  // Message text and the location's strings are copied into std::string, so the recorded run keeps
  // no pointers into parser memory.
  if (IsMessage(code)) {
    RecordedMessage message;
    message.code = code;
    message.text = NarrowPlain(reinterpret_cast<const char16_t*>(r.Args[0]));
    if (const auto* where = reinterpret_cast<const SgmlMessageLocation*>(r.Args[1])) {
      message.location = *where;
      message.entity = NarrowPlain(where->entity);
      message.file = NarrowPlain(where->file);
      message.plain = NarrowPlain(where->text);
    }
    run.messages.push_back(message);
    r.Code = EventCode::NoEvent;
    return true;
  }
  // Only events with a nonzero tag become recorded events; for other codes the record is left as
  // the parser wrote it.
  if (r.Tag != 0) {
    RecordedEvent event;
    DrawEvent(r, &event);
    run.events.push_back(event);
  }
  return true;
}

// One pass that tracks a single open declaration, since declarations do not nest here, the operand
// count of its content model, a stack of open parameter-entity references and the depth of
// external subsets.
std::string CheckStructure(const std::vector<RecordedEvent>& events) {
  std::ostringstream problems;
  // Opening and closing codes of each declaration.
  static const std::map<uint16_t, uint16_t> kCloses = {
      {EventCode::ElementDeclStart, EventCode::ElementDeclEnd},
      {EventCode::AttlistDeclStart, EventCode::AttlistDeclEnd},
      {EventCode::GeneralEntityDeclStart, EventCode::EntityDeclEnd},
      {EventCode::ParameterEntityDeclStart, EventCode::EntityDeclEnd},
      {EventCode::DefaultEntityDeclStart, EventCode::EntityDeclEnd},
      {EventCode::NotationDeclStart, EventCode::NotationDeclEnd},
      {EventCode::ShortrefMapName, EventCode::ShortrefDeclEnd},
      {EventCode::UsemapMapName, EventCode::UsemapDeclEnd},
      {EventCode::CommentDeclStart, EventCode::CommentDeclEnd},
  };
  uint16_t open = 0;  // the declaration open, its closing code
  size_t openAt = 0;
  int model = 0;  // operands on the postfix stack of a model
  std::vector<std::u16string> refs;
  int subsets = 0;
  bool afterNotationName = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const RecordedEvent& e = events[i];
    // Until DataAttributeCount, only data-attribute events may follow EntityNotationName. The flag
    // is tested before this event sets it, so EntityNotationName itself is never reported.
    if (afterNotationName && e.code != EventCode::DataAttributeName && e.code != EventCode::DataAttributeValueCount &&
        e.code != EventCode::DataAttributeValue && e.code != EventCode::DataAttributeCount)
      problems << i << ": DataAttributeCount does not follow EntityNotationName\n";
    if (e.code == EventCode::EntityNotationName) afterNotationName = true;
    if (e.code == EventCode::DataAttributeCount) afterNotationName = false;

    // An opening code reports any declaration still open, then replaces it and restarts the model
    // count.
    if (auto close = kCloses.find(e.code); close != kCloses.end()) {
      if (open != 0) problems << i << ": " << e.line << " opens inside the declaration at " << openAt << "\n";
      open = close->second;
      openAt = i;
      model = 0;
      continue;
    }
    if (open != 0 && e.code == open) {
      // An element's model must reduce to at most one operand: ModelName, ModelName, OrGroup 2
      // leaves 1.
      if (open == EventCode::ElementDeclEnd && model > 1)
        problems << i << ": the model leaves " << model << " operands\n";
      open = 0;
      continue;
    }
    switch (e.code) {
      case EventCode::ModelName:
      case EventCode::ContentPcdata: ++model; break;
      case EventCode::OrGroup:
      case EventCode::AndGroup:
      case EventCode::SeqGroup:
        // A group pops value operands and pushes one: with model 3, SeqGroup 2 leaves 2. A count
        // below 2 or above the operands held is reported.
        if (static_cast<int>(e.value) > model || e.value < 2)
          problems << i << ": " << e.line << " pops more than the model holds\n";
        model -= static_cast<int>(e.value) - 1;
        break;
      case EventCode::ParameterEntityRef: refs.push_back(e.first); break;
      case EventCode::ParameterEntityRefEnd: {
        // Names compare without ASCII case: a to z are shifted by 32 before comparing.
        auto same = [](const std::u16string& a, const std::u16string& b) {
          return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
            return (x >= u'a' && x <= u'z' ? x - 32 : x) == (y >= u'a' && y <= u'z' ? y - 32 : y);
          });
        };
        if (refs.empty() || !same(refs.back(), e.first))
          problems << i << ": " << e.line << " does not end the open reference\n";
        if (!refs.empty()) refs.pop_back();
        break;
      }
      case EventCode::ExternalSubsetStart: ++subsets; break;
      case EventCode::ExternalSubsetEnd:
        if (--subsets < 0) problems << i << ": ExternalSubsetEnd without a start\n";
        break;
      default: break;
    }
  }
  // Both checks run only after the last event, since an open declaration or subset may close at
  // any later point.
  if (open != 0) problems << "the declaration at " << openAt << " never closes\n";
  if (subsets != 0) problems << "the external subset does not pair\n";
  return problems.str();
}

}  // namespace vx::sgml
