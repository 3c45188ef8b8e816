// An in-process host for the DTD parser: texts held in memory (framed as a
// text stream frames them), entities served from a map by system or public
// identifier, every step's code recorded, every DTD event drawn as one line
// and every message kept with a copy of its location.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "SgmlMessageLocation.h"

namespace vx::sgml {

class SgmlParser;

struct RecordedEvent {
  uint16_t code = 0;
  std::u16string first;   // the string argument, or the counted text
  std::u16string second;  // the second string of a two-string event
  uint32_t value = 0;     // the value, or the count of a counted text
  std::string line;       // the event drawn: name and arguments
};

struct RecordedMessage {
  uint16_t code = 0;  // FatalErrorMessage or ErrorMessage
  std::string text;
  SgmlMessageLocation location{};
  std::string entity;  // the location's strings, copied
  std::string file;
  std::string plain;
};

struct FakeRun {
  std::vector<uint16_t> codes;
  std::vector<RecordedEvent> events;
  std::vector<RecordedMessage> messages;
  std::vector<std::string> requests;  // OpenEntity requests: name, public, system
  std::vector<uintptr_t> closedInputs;
  uint32_t openedInputs = 0;
  bool done = false;

  // The events alone, one line each.
  std::string Lines() const;
};

class FakeHost {
 public:
  // Texts are given as file bytes; lines become RS ... RE.
  std::string mainText;
  const char16_t* mainName = u"main.dtd";  // null: the stream is unnamed
  bool answerMainInput = true;
  std::map<std::string, std::string> entities;  // system or public id -> file bytes
  uint64_t stepLimit = 2'000'000;

  // A run on a new instance over the default environment.
  FakeRun Run() const;
  static SgmlParser* Open();
};

// One run, a step at a time (two sessions may alternate on two instances).
class FakeSession {
 public:
  FakeSession(const FakeHost& host, SgmlParser& parser);
  // Steps once and answers the code; false once ParseDone came or the
  // step limit is spent.
  bool Step();
  FakeRun run;

 private:
  struct Input {
    std::u16string text;
    size_t at = 0;
  };
  const FakeHost& host_;
  SgmlParser& parser_;
  EventRecord* record_;
  std::map<uintptr_t, Input> inputs_;
  std::map<uintptr_t, std::u16string> names_;
  uintptr_t nextHandle_ = 100;
  uint64_t steps_ = 0;
};

// Draws an event the way FakeRun lines do.
std::string DrawEvent(const EventRecord& record, RecordedEvent* out = nullptr);

// Problems in the structure of a message-free event stream, one per line:
// declarations that do not close before the next opens, references and
// subsets that do not pair, models that are not valid postfix, data
// attribute counts out of place. Empty when the stream holds together.
std::string CheckStructure(const std::vector<RecordedEvent>& events);

}  // namespace vx::sgml
