#pragma once
// The environment's services that every piece of the DTD writer works
// through: the formats of its own literals and of the text it exchanges with
// the host, the matchers for the characters it searches for, the white-space
// type and the atom metric. Looked up once per writer and shared by the
// writer and its comment collectors.

#include <cstdint>
#include <memory>
#include <vector>

#include "MessageObject.h"
#include "OwnedString.h"
#include "ServiceTables.h"

namespace vx::dtd {

class EnvironmentServices {
 public:
  // Every service the writer needs, looked up from `environment`; null when
  // any lookup, matcher or pattern fails, with every reference taken released.
  static std::unique_ptr<EnvironmentServices> Create(MessageObject* environment);

  // Releases the one reference held on every service.
  ~EnvironmentServices();

  EnvironmentServices(const EnvironmentServices&) = delete;
  EnvironmentServices& operator=(const EnvironmentServices&) = delete;

  // Edits `text` in place: a leading run of white space is erased with
  // trimLeading, a trailing one with trimTrailing, and with collapse every
  // other run becomes one blank. A native text is expected.
  void NormalizeWhiteSpace(TextString& text, bool trimLeading, bool trimTrailing, bool collapse) const;

  const Metric* atomMetric = nullptr;
  const Metric* contextAtomMetric = nullptr;
  // Decodes the writer's own 8-bit literals.
  const Format* isoFormat = nullptr;
  const Format* errorFormat = nullptr;
  const Format* outputFormat = nullptr;
  // The format the strings of event records are read in.
  const Format* standardFormat = nullptr;
  const Matcher* percentMatcher = nullptr;
  const Matcher* lineEndMatcher = nullptr;
  const Matcher* commentDelimiterMatcher = nullptr;
  const Matcher* hyphenMatcher = nullptr;
  const Matcher* whiteSpace = nullptr;
  const Matcher* quoteMatcher = nullptr;
  const Matcher* apostropheMatcher = nullptr;
  // One blank, what collapsed white space becomes.
  OwnedString space;

 private:
  EnvironmentServices() = default;

  // Takes over the reference of a found object; null passes through.
  MessageObject* Hold(MessageObject* object);
  // A matcher from `factory` given the pattern `pattern`; null on failure.
  const Matcher* MakeMatcher(MessageObject* factory, const char* pattern);

  std::vector<MessageObject*> held_;
};

}  // namespace vx::dtd
