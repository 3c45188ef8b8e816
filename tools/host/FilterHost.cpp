#include "FilterHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <type_traits>
#include <vector>

#include "EventCodes.h"
#include "EventRecord.h"
#include "FilterLibrary.h"
#include "MessageObject.h"
#include "vxeman.h"

namespace vx {
namespace {

template <typename F>
bool Take(FilterLibrary& library, const char* name, F*& function) {
  function = library.Symbol<F>(name);
  return function != nullptr;
}

std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (const char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

bool IsMessage(std::uint16_t code) {
  return code == EventCode::FatalErrorMessage || code == EventCode::ErrorMessage || code == EventCode::WarningMessage;
}

// A host buffer for stream descriptions, grown as the library asks.
struct DescriptionBuffer {
  StringBufferRecord record{};
  std::vector<char16_t> units;

  static void Grow(StringBufferRecord* record, std::uint16_t n) {
    auto* self = reinterpret_cast<DescriptionBuffer*>(record);
    if (n == 0) return;
    try {
      self->units.resize(n);
    } catch (...) {
      return;  // the library sees the old capacity and refuses
    }
    record->data = self->units.data();
    record->capacity = n;
  }
  DescriptionBuffer() { record.grow = &Grow; }
  std::u16string Text() const {
    return record.length == 0 ? std::u16string() : std::u16string(record.data, record.length);
  }
};

struct OpenInput {
  vxInputStream* handle;
  std::u16string name;  // handed to the parser in StreamOpened
};

struct OpenOutput {
  vxOutputStream* handle;
  std::string name;
};

class HostRun {
 public:
  HostRun(const FilterHostSettings& settings, FilterHostResult& result) : settings_(settings), result_(result) {}

  void Run() {
    if (!Load()) return;
    setEnvironment_(context_);
    void* instance = open_(context_);
    if (instance == nullptr) {
      Fail("the parser made no instance");
    } else {
      result_.loaded = true;
      record_ = static_cast<EventRecord*>(instance);
      Drive();
      close_(instance);
    }
    CloseLeftOpen();
    setEnvironment_(nullptr);
    static_cast<MessageObject*>(context_)->Release();
  }

 private:
  bool Load() {
    if (!environment_.Open(settings_.environmentLibrary)) return Fail(environment_.Error());
    if (!manager_.Open(settings_.entityManagerLibrary)) return Fail(manager_.Error());
    if (!parser_.Open(settings_.parserLibrary)) return Fail(parser_.Error());
    // Called through its own type: a call through another function type is
    // undefined, and the sanitizers say so.
    void* (*getContext)() noexcept = nullptr;
    const bool all = Take(environment_, "vxEnvGetGlobalContext", getContext) &&
                     Take(manager_, "vxCreateStdIn", createStdIn_) && Take(manager_, "vxCreateStdOut", createStdOut_) &&
                     Take(manager_, "vxCreateInput", createInput_) && Take(manager_, "vxCloseInput", closeInput_) &&
                     Take(manager_, "vxCloseOutput", closeOutput_) && Take(manager_, "vxRead", read_) &&
                     Take(manager_, "vxWrite", write_) && Take(manager_, "vxInputDesc", inputDesc_) &&
                     Take(manager_, "vxSetEManEnv", setEnvironment_) && Take(parser_, "vxOpen", open_) &&
                     Take(parser_, "vxParse", parse_) && Take(parser_, "vxClose", close_);
    if (!all) return Fail("a library lacks an export");
    context_ = getContext();
    if (context_ == nullptr) return Fail("the environment gave no context");
    return true;
  }

  void Drive() {
    record_->Code = EventCode::StartParse;
    record_->Tag = 0;
    record_->ArgCount = 0;
    for (std::uint64_t step = 0; step < settings_.stepLimit; ++step) {
      given_ = record_->Code;
      const std::uint16_t code = parse_(record_);
      result_.codes.push_back(code);
      if (code == EventCode::ParseDone) {
        result_.completed = true;
        return;
      }
      Answer(code);
      if (result_.outputFailed) return;
    }
    Fail("the run did not end within " + std::to_string(settings_.stepLimit) + " steps");
  }

  void Answer(std::uint16_t code) {
    switch (code) {
      case EventCode::OpenMainInput:
        AnswerInput(createStdIn_(settings_.inputOptions.c_str(), settings_.inputPath.c_str()), settings_.inputPath);
        return;
      case EventCode::OpenMainOutput:
        AnswerOutput(createStdOut_(settings_.outputOptions.c_str(), settings_.outputPath.c_str()),
                     settings_.outputName.empty() ? settings_.outputPath : settings_.outputName, true);
        return;
      case EventCode::OpenEntity:
        OpenEntity(reinterpret_cast<const char16_t*>(record_->Args[2]),
                   reinterpret_cast<const char16_t*>(record_->Args[3]),
                   reinterpret_cast<const char16_t*>(record_->Args[4]));
        return;
      case EventCode::ReadText:
      case EventCode::ReadRecord: Read(reinterpret_cast<vxInputStream*>(record_->Args[0])); return;
      case EventCode::CloseInput:
        CloseInput(reinterpret_cast<vxInputStream*>(record_->Args[0]));
        record_->Code = EventCode::NoEvent;
        return;
      case EventCode::CloseOutput:
        CloseOutput(reinterpret_cast<vxOutputStream*>(record_->Args[0]));
        record_->Code = EventCode::NoEvent;
        return;
      default: break;
    }
    if (IsMessage(code) && record_->Tag == 0) {
      Report(code, Narrow(reinterpret_cast<const char16_t*>(record_->Args[0])), false, record_->Args[1]);
      record_->Code = EventCode::NoEvent;
    } else if (record_->Tag != 0) {
      // The stream may clear the record, Tag included.
      auto* output = reinterpret_cast<vxOutputStream*>(record_->Tag);
      // The stream answers 0 alone: errno, set by the write that failed,
      // says why.
      errno = 0;
      if (write_(output, record_) == 0) {
        if (Unstored(code)) {
          ++result_.unstoredWrites;
        } else {
          WriteFailed(output, code, errno);
        }
      }
    } else {
      record_->Code = EventCode::NoEvent;
    }
  }

  // The first write that an output refuses ends the run: every later one
  // would fail as well, and a file with a hole in it is no output.
  void WriteFailed(vxOutputStream* output, std::uint16_t code, int errnum) {
    if (output == mainOutput_) mainOutputFailed_ = true;
    result_.outputFailed = true;
    char refused[40];
    std::snprintf(refused, sizeof refused, "the output refused event 0x%04X", static_cast<unsigned>(code));
    Fail(OutputName(output) + ": " + (errnum != 0 ? std::strerror(errnum) : refused));
  }

  bool Unstored(std::uint16_t code) const {
    for (const std::uint16_t unstored : settings_.unstoredCodes) {
      if (unstored == code) return true;
    }
    return false;
  }

  void AnswerInput(vxInputStream* stream, const std::string& asked) {
    if (stream == nullptr) {
      Fail("cannot open " + asked);
      record_->Code = EventCode::NoEvent;
      return;
    }
    DescriptionBuffer description;
    std::u16string name = inputDesc_(stream, &description.record) == 1 ? description.Text() : Widen(asked);
    result_.inputsRead.push_back(Narrow(name.c_str()));
    inputs_.push_back({stream, std::move(name)});
    record_->Code = EventCode::StreamOpened;
    record_->Tag = 0;
    record_->ArgCount = 3;
    record_->Args[0] = StreamKindInput;
    record_->Args[1] = reinterpret_cast<std::uintptr_t>(stream);
    record_->Args[2] = reinterpret_cast<std::uintptr_t>(inputs_.back().name.c_str());
  }

  void AnswerOutput(vxOutputStream* stream, const std::string& asked, bool main) {
    if (stream == nullptr) {
      Fail("cannot open " + asked);
      record_->Code = EventCode::NoEvent;
      return;
    }
    if (main) {
      mainOutput_ = stream;
      mainOutputFailed_ = false;
    }
    outputs_.push_back({stream, asked});
    record_->Code = EventCode::StreamOpened;
    record_->Tag = 0;
    record_->ArgCount = 3;
    record_->Args[0] = StreamKindOutput;
    record_->Args[1] = reinterpret_cast<std::uintptr_t>(stream);
    record_->Args[2] = 0;
  }

  // By default asked first as given, so that catalog entries keyed by a
  // relative system identifier still match; then relative to the input being
  // read (or the other way round, when the settings ask for it).
  void OpenEntity(const char16_t* name, const char16_t* publicId, const char16_t* systemId) {
    const char* options = settings_.entityOptions.c_str();
    const bool relative = systemId != nullptr && systemId[0] != 0 && systemId[0] != u'/';
    const std::u16string directory = relative ? ReadingDirectory() : std::u16string();
    const std::u16string placed = directory.empty() ? std::u16string() : directory + systemId;
    vxInputStream* stream = nullptr;
    if (settings_.relativeToReadingFirst && !placed.empty())
      stream = createInput_(0, options, publicId, placed.c_str());
    if (stream == nullptr) stream = createInput_(0, options, publicId, systemId);
    if (stream == nullptr && !settings_.relativeToReadingFirst && !placed.empty())
      stream = createInput_(0, options, publicId, placed.c_str());
    std::string asked = "entity ";
    if (name != nullptr && name[0] != 0) asked += "%" + Narrow(name) + "; ";
    std::string ids;
    if (publicId != nullptr) ids += "PUBLIC \"" + Narrow(publicId) + "\"";
    if (systemId != nullptr) ids += std::string(ids.empty() ? "" : " ") + "SYSTEM \"" + Narrow(systemId) + "\"";
    asked += "(" + ids + ")";
    if (stream == nullptr && settings_.answerUnopenedEntities) {
      Fail("cannot open " + asked);
      ++result_.unopenedEntities;
      unopenedName_ = name != nullptr ? name : u"";
      record_->Code = EventCode::StreamOpened;
      record_->Tag = 0;
      record_->ArgCount = 3;
      record_->Args[0] = StreamKindInput;
      record_->Args[1] = 0;
      record_->Args[2] = reinterpret_cast<std::uintptr_t>(unopenedName_.c_str());
      return;
    }
    AnswerInput(stream, asked);
  }

  // The directory (with its "/") of the input read last; empty without one.
  std::u16string ReadingDirectory() const {
    for (const OpenInput& input : inputs_) {
      if (input.handle != lastRead_) continue;
      const size_t slash = input.name.rfind(u'/');
      return slash == std::u16string::npos ? std::u16string() : input.name.substr(0, slash + 1);
    }
    return {};
  }

  void Read(vxInputStream* stream) {
    lastRead_ = stream;
    const std::uint16_t request = record_->Code;
    if (read_(stream, record_) != 0) {
      ++recordsRead_;
    } else {
      Fail("cannot read " + InputName(stream));
      // A handle that is no live input leaves the request unanswered: the
      // parser must not see its own request again.
      if (record_->Code == request) record_->Code = EventCode::NoEvent;
    }
    if (IsMessage(record_->Code)) {
      Report(record_->Code, Narrow(reinterpret_cast<const char16_t*>(record_->Args[0])), true);
    }
  }

  void CloseInput(vxInputStream* stream) {
    for (auto it = inputs_.begin(); it != inputs_.end(); ++it) {
      if (it->handle == stream) {
        inputs_.erase(it);
        break;
      }
    }
    // Reading goes on in the input that opened the closed one: the input
    // open last.
    if (lastRead_ == stream) lastRead_ = inputs_.empty() ? nullptr : inputs_.back().handle;
    closeInput_(stream);
  }

  void CloseOutput(vxOutputStream* stream) {
    // An output that is not open has nothing to end, and nothing is written
    // to it: the DTD writer asks to close its output even when it has none
    // (its input or its output could not be opened), and the report of that
    // open is all there is to say.
    if (!IsOpenOutput(stream)) return;
    EventRecord end{};
    end.Code = EventCode::EndOfData;
    errno = 0;
    const bool ended = write_(stream, &end) != 0;
    if (!ended) WriteFailed(stream, EventCode::EndOfData, errno);
    if (stream == mainOutput_) {
      result_.outputWhole = ended && !mainOutputFailed_;
      mainOutput_ = nullptr;
    }
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
      if (it->handle == stream) {
        outputs_.erase(it);
        break;
      }
    }
    closeOutput_(stream);
  }

  void CloseLeftOpen() {
    for (const OpenInput& input : inputs_) closeInput_(input.handle);
    for (const OpenOutput& output : outputs_) closeOutput_(output.handle);
    inputs_.clear();
    outputs_.clear();
  }

  std::string InputName(vxInputStream* stream) const {
    for (const OpenInput& input : inputs_) {
      if (input.handle == stream) return Narrow(input.name.c_str());
    }
    return "an input that is not open";
  }

  bool IsOpenOutput(vxOutputStream* stream) const {
    for (const OpenOutput& output : outputs_) {
      if (output.handle == stream) return true;
    }
    return false;
  }

  std::string OutputName(vxOutputStream* stream) const {
    for (const OpenOutput& output : outputs_) {
      if (output.handle == stream) return output.name;
    }
    return "an output that is not open";
  }

  void Report(std::uint16_t code, std::string text, bool fromInput = false, std::uintptr_t detail = 0) {
    HostMessage message{code, std::move(text), fromInput, recordsRead_, given_, detail};
    if (code == 0) result_.failures.push_back(message.text);
    if (settings_.sink) settings_.sink(message);
    Keep(std::move(message));
  }

  // The result holds the first kKeptMessages reports and counts the rest,
  // so that a run of a million messages does not hold them all.
  void Keep(HostMessage message) {
    if (result_.messages.size() < kKeptMessages) {
      result_.messages.push_back(std::move(message));
    } else {
      ++result_.messagesNotKept;
    }
  }

  bool Fail(std::string text) {
    Report(0, std::move(text));
    return false;
  }

  const FilterHostSettings& settings_;
  FilterHostResult& result_;
  FilterLibrary environment_;
  FilterLibrary manager_;
  FilterLibrary parser_;

  decltype(&::vxCreateStdIn) createStdIn_ = nullptr;
  decltype(&::vxCreateStdOut) createStdOut_ = nullptr;
  decltype(&::vxCreateInput) createInput_ = nullptr;
  decltype(&::vxCloseInput) closeInput_ = nullptr;
  decltype(&::vxCloseOutput) closeOutput_ = nullptr;
  decltype(&::vxRead) read_ = nullptr;
  decltype(&::vxWrite) write_ = nullptr;
  decltype(&::vxInputDesc) inputDesc_ = nullptr;
  decltype(&::vxSetEManEnv) setEnvironment_ = nullptr;
  void* (*open_)(void*) = nullptr;
  std::uint16_t (*parse_)(void*) = nullptr;
  void (*close_)(void*) = nullptr;

  void* context_ = nullptr;
  EventRecord* record_ = nullptr;
  // Lists: a name handed to the parser must not move while its stream is open.
  std::list<OpenInput> inputs_;
  std::list<OpenOutput> outputs_;
  vxInputStream* lastRead_ = nullptr;
  // The stream that answered OpenMainOutput, until it closes, and whether a
  // write to it failed.
  vxOutputStream* mainOutput_ = nullptr;
  bool mainOutputFailed_ = false;
  std::u16string unopenedName_;    // the name handed with an unopened entity
  std::uint64_t recordsRead_ = 0;  // records vxRead delivered in this run
  std::uint16_t given_ = 0;        // the code the parser was given last
};

}  // namespace

FilterHostResult RunFilterHost(const FilterHostSettings& settings) {
  FilterHostResult result;
  HostRun(settings, result).Run();
  return result;
}

}  // namespace vx
