// Two parser libraries small enough to prove the host loop, built from this
// one source. With VX_LINES_TO_EVENTS: reads its main input with ReadText
// (64 units at a time) and sends each line as a CommentText event; a line
// "%" + public identifier asks for that entity with OpenEntity and reads it
// the same way before it goes on; "%" + public identifier + "|" + system
// identifier gives both (an empty public identifier is none). With VX_EVENTS_TO_LINES: reads records
// until EndOfData and writes each CommentText as TextOut with CR LF.

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "EventRecord.h"
#include "Export.h"

namespace {

using vx::EventRecord;
using vx::EventCode::CloseInput;

constexpr std::uint16_t kFreeUnits = 64;
constexpr char16_t kRecordStart = 10;
constexpr char16_t kRecordEnd = 13;
// The name of every entity asked for: the empty string.
constexpr char16_t kEmptyName[1] = {0};

enum class Phase { AwaitInput, AwaitOutput, AwaitEntity, Running, OutputClosed, Done };

struct Input {
  std::uintptr_t handle;
  std::u16string pending;  // units read and not yet taken
  std::u16string line;
  bool ended = false;  // the end mark has come
};

struct State {
  Phase phase = Phase::Done;
  std::vector<Input> inputs;
  std::uintptr_t output = 0;
  char16_t buffer[kFreeUnits];
  std::u16string text;      // what the last event points at
  std::u16string systemId;  // of the last OpenEntity
};

struct Instance {
  EventRecord record;  // the host's record: at the instance's head
  State* state;
};

void Set(EventRecord& r, std::uint16_t code, std::uint16_t count, std::uintptr_t tag = 0) {
  r.Code = code;
  r.ArgCount = count;
  r.Tag = tag;
}

void Start(State& s, EventRecord& r) {
  s = State();
  s.phase = Phase::AwaitInput;
  Set(r, vx::EventCode::OpenMainInput, 1);
  r.Args[0] = vx::StreamKindInput;
}

// Takes the host's answer to an open request.
void TakeOpened(State& s, const EventRecord& r) {
  if (r.Code != vx::EventCode::StreamOpened) return;
  if (r.Args[0] == vx::StreamKindInput) s.inputs.push_back({r.Args[1], {}, {}, false});
  if (r.Args[0] == vx::StreamKindOutput) s.output = r.Args[1];
}

// Ends the run: the output closed first, then ParseDone.
std::uint16_t Finish(State& s, EventRecord& r) {
  if (s.phase != Phase::OutputClosed && s.output != 0) {
    s.phase = Phase::OutputClosed;
    Set(r, vx::EventCode::CloseOutput, 1);
    r.Args[0] = s.output;
    return r.Code;
  }
  s.phase = Phase::Done;
  Set(r, vx::EventCode::ParseDone, 0);
  return r.Code;
}

std::uint16_t OpenOutput(State& s, EventRecord& r) {
  s.phase = Phase::AwaitOutput;
  Set(r, vx::EventCode::OpenMainOutput, 1);
  r.Args[0] = vx::StreamKindOutput;
  return r.Code;
}

#if defined(VX_LINES_TO_EVENTS)

// The next complete line of the top input into its `line`; false when more
// text is needed.
bool TakeLine(Input& in) {
  size_t i = 0;
  for (; i < in.pending.size(); ++i) {
    const char16_t unit = in.pending[i];
    if (unit == kRecordStart) continue;
    if (unit == kRecordEnd) {
      in.pending.erase(0, i + 1);
      return true;
    }
    in.line.push_back(unit);
  }
  in.pending.clear();
  return false;
}

std::uint16_t Run(State& s, EventRecord& r) {
  while (!s.inputs.empty()) {
    Input& in = s.inputs.back();
    if (TakeLine(in)) {
      s.text = std::move(in.line);
      in.line.clear();
      if (!s.text.empty() && s.text[0] == u'%') {
        s.text.erase(0, 1);
        const size_t bar = s.text.find(u'|');
        s.systemId = bar == std::u16string::npos ? std::u16string() : s.text.substr(bar + 1);
        if (bar != std::u16string::npos) s.text.erase(bar);
        s.phase = Phase::AwaitEntity;
        Set(r, vx::EventCode::OpenEntity, 5);
        r.Args[0] = vx::StreamKindInput;
        r.Args[1] = vx::EntityClassParameter;
        r.Args[2] = reinterpret_cast<std::uintptr_t>(kEmptyName);
        r.Args[3] = s.text.empty() ? 0 : reinterpret_cast<std::uintptr_t>(s.text.c_str());
        r.Args[4] = s.systemId.empty() ? 0 : reinterpret_cast<std::uintptr_t>(s.systemId.c_str());
        return r.Code;
      }
      if (s.output == 0) continue;
      Set(r, vx::EventCode::CommentText, 2, s.output);
      r.Args[0] = reinterpret_cast<std::uintptr_t>(s.text.data());
      r.Args[1] = s.text.size();
      return r.Code;
    }
    if (in.ended) {
      Set(r, CloseInput, 1);
      r.Args[0] = in.handle;
      s.inputs.pop_back();
      return r.Code;
    }
    Set(r, vx::EventCode::ReadText, 4);
    r.Args[0] = in.handle;
    r.Args[1] = 1;
    r.Args[2] = reinterpret_cast<std::uintptr_t>(s.buffer);
    r.Args[3] = kFreeUnits;
    return r.Code;
  }
  return Finish(s, r);
}

std::uint16_t Step(State& s, EventRecord& r) {
  if (r.Code == vx::EventCode::StartParse) {
    Start(s, r);
    return r.Code;
  }
  switch (s.phase) {
    case Phase::AwaitInput: TakeOpened(s, r); return OpenOutput(s, r);
    case Phase::AwaitOutput:
    case Phase::AwaitEntity:
      TakeOpened(s, r);
      s.phase = Phase::Running;
      return Run(s, r);
    case Phase::Running:
      if (r.Code == vx::EventCode::TextData && r.Tag == 1 && !s.inputs.empty()) {
        Input& in = s.inputs.back();
        const std::uint16_t count = vx::SlotLow16(r.Args[0]);
        in.pending.append(s.buffer, count <= kFreeUnits ? count : kFreeUnits);
        if (vx::SlotLow16(r.Args[1]) != 0) in.ended = true;
      }
      return Run(s, r);
    case Phase::OutputClosed:
    case Phase::Done: return Finish(s, r);
  }
  return Finish(s, r);
}

#elif defined(VX_EVENTS_TO_LINES)

std::uint16_t ReadNext(State& s, EventRecord& r) {
  if (s.inputs.empty()) return Finish(s, r);
  Set(r, vx::EventCode::ReadRecord, 2);
  r.Args[0] = s.inputs.back().handle;
  r.Args[1] = 1;
  return r.Code;
}

std::uint16_t Step(State& s, EventRecord& r) {
  if (r.Code == vx::EventCode::StartParse) {
    Start(s, r);
    return r.Code;
  }
  switch (s.phase) {
    case Phase::AwaitInput: TakeOpened(s, r); return OpenOutput(s, r);
    case Phase::AwaitOutput:
      TakeOpened(s, r);
      s.phase = Phase::Running;
      return ReadNext(s, r);
    case Phase::Running:
      if (r.Code == vx::EventCode::EndOfData && !s.inputs.empty()) {
        Set(r, CloseInput, 1);
        r.Args[0] = s.inputs.back().handle;
        s.inputs.pop_back();
        return r.Code;
      }
      if (r.Code == vx::EventCode::CommentText && s.output != 0) {
        const auto* units = reinterpret_cast<const char16_t*>(r.Args[0]);
        s.text.assign(units, vx::SlotLow16(r.Args[1]));
        s.text += u"\r\n";
        Set(r, vx::EventCode::TextOut, 2, s.output);
        r.Args[0] = reinterpret_cast<std::uintptr_t>(s.text.data());
        r.Args[1] = s.text.size();
        return r.Code;
      }
      return ReadNext(s, r);
    default: return Finish(s, r);
  }
}

#else
#error "choose VX_LINES_TO_EVENTS or VX_EVENTS_TO_LINES"
#endif

}  // namespace

VX_EXPORT void* vxOpen(void* /*environment*/) noexcept {
  auto* instance = new (std::nothrow) Instance{};
  if (instance == nullptr) return nullptr;
  instance->state = new (std::nothrow) State();
  if (instance->state == nullptr) {
    delete instance;
    return nullptr;
  }
  return instance;
}

VX_EXPORT std::uint16_t vxParse(void* handle) noexcept {
  auto* instance = static_cast<Instance*>(handle);
  if (instance == nullptr) return vx::EventCode::ParseDone;
  try {
    return Step(*instance->state, instance->record);
  } catch (...) {
    instance->record.Code = vx::EventCode::ParseDone;
    return vx::EventCode::ParseDone;
  }
}

VX_EXPORT void vxClose(void* handle) noexcept {
  auto* instance = static_cast<Instance*>(handle);
  if (instance == nullptr) return;
  delete instance->state;
  delete instance;
}
