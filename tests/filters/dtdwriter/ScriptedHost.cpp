/*
 * Drives one writer instance through its three exports, treating the instance pointer itself as
 * the EventRecord that both sides read and write. Start seeds the record, each Step calls parse,
 * and Answer turns the returned code into the host's reply in that same record. On ReadRecord,
 * Deliver fills the record with the next script event. Every answered code is appended to the
 * HostLog. Text blocks handed to the writer stay in delivered_ until the step after, and the
 * destructor closes the instance the constructor opened.
 */
#include "ScriptedHost.h"

#include <algorithm>
#include <cstring>

#include "EventCodes.h"
#include "Exports.h"
#include "TextString.h"

namespace vx::dtd::test {

// Takes the addresses of the writer functions compiled into this test binary, so a run needs no
// loaded library.
WriterExports LinkedWriter() { return {&vxOpen, &vxParse, &vxClose}; }

std::vector<std::uint16_t> HostLog::Codes() const {
  std::vector<std::uint16_t> codes;
  for (const HostStep& step : steps) codes.push_back(step.code);
  return codes;
}

std::string HostLog::Output() const {
  std::string joined;
  for (const std::string& text : texts) joined += text;
  return joined;
}

// Only TextOut and FatalErrorMessage steps enter the transcript; ErrorMessage and WarningMessage
// texts reach messages but are left out here.
std::vector<std::string> HostLog::Transcript() const {
  std::vector<std::string> transcript;
  for (const HostStep& step : steps) {
    if (step.code == EventCode::TextOut) transcript.push_back(step.text);
    if (step.code == EventCode::FatalErrorMessage) transcript.push_back("! " + step.text);
  }
  return transcript;
}

ScriptedHost::ScriptedHost(const WriterExports& exports, MessageObject* environment, std::vector<ScriptEvent> events,
                           HostSettings settings)
    : exports_(exports), events_(std::move(events)), settings_(settings) {
  // With four script events the default limit is 3 * 4 + 10 = 22 steps.
  if (settings_.stepLimit == 0) settings_.stepLimit = 3 * events_.size() + 10;
  // A null instance leaves the host unopened, and Step then returns false at once.
  instance_ = exports_.open(environment);
}

ScriptedHost::~ScriptedHost() { exports_.close(instance_); }

void ScriptedHost::Start() {
  if (!settings_.startParse) return;
  EventRecord& record = Record();
  record.Code = EventCode::StartParse;
  record.Tag = 0;
  record.ArgCount = 0;
}

bool ScriptedHost::Step() {
  if (over_ || instance_ == nullptr) return false;
  // The count is compared before it grows, so stepLimit parse calls run and the call after them is
  // the one that logs the loop.
  if (stepCount_++ >= settings_.stepLimit) {
    log_.failures.push_back("no ParseDone within " + std::to_string(settings_.stepLimit) + " steps");
    over_ = true;
    return false;
  }
  const std::uint16_t code = exports_.parse(instance_);
  // The step has read the record: what it pointed to goes now.
  delivered_.clear();
  Answer(code);
  // The hook may rewrite the record after the host's own answer, but it is skipped once ParseDone
  // or the limit has ended the run.
  if (afterAnswer && !over_) afterAnswer(Record(), code);
  return !over_;
}

const HostLog& ScriptedHost::Run() {
  Start();
  while (Step()) {
  }
  return log_;
}

std::string ScriptedHost::Narrow(const char16_t* units, std::size_t count) {
  std::string narrow;
  for (std::size_t i = 0; i < count; ++i) {
    // A wide unit is still kept as its low byte, so the text lines up with the input while the
    // failure is logged.
    if (units[i] > 0xFF) log_.failures.push_back("a unit above 255 in a text");
    narrow.push_back(static_cast<char>(units[i]));
  }
  return narrow;
}

void ScriptedHost::Answer(std::uint16_t code) {
  EventRecord& record = Record();
  // The snapshot is taken before the answer rewrites the record, so the log shows the fields as
  // the writer left them.
  HostStep step{code, record.Tag, record.ArgCount, {record.Args[0], record.Args[1]}, {}};
  const auto clear = [&record] {
    record.Code = EventCode::NoEvent;
    record.Tag = 0;
    record.ArgCount = 0;
  };
  switch (code) {
    case EventCode::ParseDone:
      log_.completed = true;
      over_ = true;
      break;
    case EventCode::OpenMainInput:
    case EventCode::OpenMainOutput:
      record.Code = EventCode::StreamOpened;
      record.Tag = 0;
      record.ArgCount = 3;
      record.Args[0] = code == EventCode::OpenMainInput ? StreamKindInput : StreamKindOutput;
      // The reply carries the stream kind and the configured handle; the writer is expected to
      // quote that handle back in later reads and writes.
      record.Args[1] = code == EventCode::OpenMainInput ? settings_.inputHandle : settings_.outputHandle;
      record.Args[2] = 0;
      break;
    case EventCode::ReadRecord:
      if (record.Args[0] != settings_.inputHandle) log_.failures.push_back("read of another stream");
      // Args[1] of the request becomes the reply's Tag, and Args[0] must be the input handle the
      // host gave out.
      Deliver(record.Args[1]);
      break;
    case EventCode::CloseInput:
    case EventCode::CloseOutput: clear(); break;
    default:
      if (code == EventCode::TextOut) {
        if (record.Tag != settings_.outputHandle) log_.failures.push_back("text to another output");
        // For TextOut the output handle travels in Tag, the text pointer in Args[0] and its unit
        // count in the low 16 bits of Args[1].
        step.text = Narrow(SlotPointer<const char16_t>(record.Args[0]), SlotLow16(record.Args[1]));
        log_.texts.push_back(step.text);
      } else if (record.Tag == 0 && (code == EventCode::FatalErrorMessage || code == EventCode::ErrorMessage ||
                                     code == EventCode::WarningMessage)) {
        const auto* text = SlotPointer<const char16_t>(record.Args[0]);
        step.text = Narrow(text, WideLength(text));
        log_.messages.push_back(step.text);
      } else {
        log_.failures.push_back("a code no host answers: " + std::to_string(code));
      }
      // Every code handled in this branch, logged or refused, leaves NoEvent behind for the next
      // step.
      clear();
      break;
  }
  log_.steps.push_back(std::move(step));
}

void ScriptedHost::Deliver(std::uintptr_t tag) {
  EventRecord& record = Record();
  record.Tag = tag;
  // Once the script is used up, each further read gets EndOfData with no arguments.
  if (nextEvent_ >= events_.size()) {
    record.Code = EventCode::EndOfData;
    record.ArgCount = 0;
    return;
  }
  const ScriptEvent& event = events_[nextEvent_++];
  record.Code = event.code;
  record.ArgCount = event.argCount;
  // Raw events copy their slots unchanged and allocate nothing.
  if (event.raw) {
    std::copy(event.slots.begin(), event.slots.end(), record.Args);
    return;
  }
  const auto block = [this](std::size_t units) {
    delivered_.emplace_back(new char16_t[units]);
    return delivered_.back().get();
  };
  switch (event.shape) {
    case EventShape::String: {
      // A String gets one extra unit for its terminator: "ab" takes 3 units. A CountedText takes
      // exactly 2, with the count in Args[1].
      char16_t* units = block(event.text.size() + 1);
      std::copy(event.text.begin(), event.text.end(), units);
      units[event.text.size()] = 0;
      record.Args[0] = reinterpret_cast<std::uintptr_t>(units);
      break;
    }
    case EventShape::CountedText: {
      char16_t* units = block(event.text.size());
      std::copy(event.text.begin(), event.text.end(), units);
      record.Args[0] = reinterpret_cast<std::uintptr_t>(units);
      record.Args[1] = event.text.size();
      break;
    }
    case EventShape::Value: record.Args[0] = event.value; break;
    // Any other shape leaves Args as they were before the delivery.
    default: break;
  }
}

}  // namespace vx::dtd::test
