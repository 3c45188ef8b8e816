#pragma once
// Runs a DTD writer instance from an event script, answering every code as
// the host of the filter libraries does, without the entity manager: the
// script stands in for the input stream and the log for the output.
//
// Every string and counted text of a record gets a heap block of exactly its
// size (a counted text without terminator), freed after the next step, so
// that the sanitizers see a read past a record or after its lifetime.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "EventScript.h"
#include "MessageObject.h"

namespace vx::dtd::test {

using vx::test::ScriptEvent;

// The three exports of a writer: taken from a loaded library, or the
// writer's objects linked into the test.
struct WriterExports {
  void* (*open)(void*) noexcept;
  std::uint16_t (*parse)(void*) noexcept;
  void (*close)(void*) noexcept;
};

// The writer's objects in this process.
WriterExports LinkedWriter();

struct HostSettings {
  std::uintptr_t inputHandle = 0x10;
  std::uintptr_t outputHandle = 0x20;
  // Steps before a run counts as looping; 0: three per event and ten.
  std::uint64_t stepLimit = 0;
  // Whether Start writes StartParse; without it the first step finds
  // NoEvent.
  bool startParse = true;
};

// One code the writer returned, with the record's fields as it left them.
struct HostStep {
  std::uint16_t code = 0;
  std::uintptr_t tag = 0;
  std::uint16_t argCount = 0;
  std::uintptr_t args[2] = {};
  // The text of a TextOut or a message, narrowed to its low bytes.
  std::string text;
};

struct HostLog {
  std::vector<HostStep> steps;
  // Each TextOut text, in order.
  std::vector<std::string> texts;
  // Each message text, in order.
  std::vector<std::string> messages;
  bool completed = false;  // ParseDone came within the step limit
  // What the host found wrong: a text on the wrong output, a read of a
  // stream it never opened, a looping run.
  std::vector<std::string> failures;

  std::vector<std::uint16_t> Codes() const;
  // Every TextOut text, joined.
  std::string Output() const;
  // The TextOut texts and the messages, in the order they came; a message
  // is marked with "! " before its text.
  std::vector<std::string> Transcript() const;
};

class ScriptedHost {
 public:
  ScriptedHost(const WriterExports& exports, MessageObject* environment, std::vector<ScriptEvent> events,
               HostSettings settings = {});
  ~ScriptedHost();

  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  bool Opened() const { return instance_ != nullptr; }
  EventRecord& Record() { return *static_cast<EventRecord*>(instance_); }

  // Puts StartParse (or, without it, nothing) into the record.
  void Start();
  // One step and its answer; false once the run is over (ParseDone, or the
  // step limit reached).
  bool Step();
  // Start, then steps until the run is over.
  const HostLog& Run();

  const HostLog& Log() const { return log_; }
  // Called after each answer, before the next step: a faulty host.
  std::function<void(EventRecord&, std::uint16_t code)> afterAnswer;

 private:
  void Answer(std::uint16_t code);
  void Deliver(std::uintptr_t tag);
  std::string Narrow(const char16_t* units, std::size_t count);

  WriterExports exports_;
  void* instance_ = nullptr;
  std::vector<ScriptEvent> events_;
  std::size_t nextEvent_ = 0;
  HostSettings settings_;
  std::uint64_t stepCount_ = 0;
  bool over_ = false;
  // The blocks of the record delivered last.
  std::vector<std::unique_ptr<char16_t[]>> delivered_;
  HostLog log_;
};

}  // namespace vx::dtd::test
