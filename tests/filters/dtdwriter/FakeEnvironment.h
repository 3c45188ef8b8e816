#pragma once
// A small environment built on the foundation's service tables: the contexts,
// formats, matchers, white-space type and metric the DTD writer asks for,
// answered by identifier. It can refuse the Nth step (a lookup, a matcher's
// creation or its pattern) so that every failure path can be walked, and it
// keeps every object it hands out countable.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MessageObject.h"
#include "ServiceObject.h"
#include "ServiceTables.h"

namespace vx::dtd::test {

class FakeEnvironment;

// A context of the fake environment: answers message 1 (result, identifier,
// extra) for the identifiers it serves.
class FakeContext : public MessageObject {
 public:
  FakeContext(FakeEnvironment& environment, bool sgml)
      : MessageObject(nullptr), environment_(environment), sgml_(sgml) {}
  std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) override;

 private:
  FakeEnvironment& environment_;
  bool sgml_;
};

class FakeMatcherFactory : public MessageObject {
 public:
  explicit FakeMatcherFactory(FakeEnvironment& environment) : MessageObject(nullptr), environment_(environment) {}
  std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) override;

 private:
  FakeEnvironment& environment_;
};

class FakeEnvironment {
 public:
  FakeEnvironment();
  ~FakeEnvironment();

  // The context a client is given.
  MessageObject* Global() { return &global_; }

  // Step `n` (1 = the first lookup, creation or pattern) is refused; 0 none.
  void RefuseStep(std::uint32_t n) { refuse_ = n; }
  std::uint32_t Steps() const { return steps_; }
  // Counts every step; true when this one is to be refused.
  bool Refused() { return ++steps_ == refuse_; }

  // The service answering `identifier` on the global (sgml false) or the
  // SGML declaration context; null when it serves none.
  MessageObject* Find(const char* identifier, bool sgml);

  // Counts of every static object, and the matchers still alive.
  std::vector<std::uint32_t> Counts() const;
  std::uint32_t LiveMatchers() const;

 private:
  FakeContext global_;
  FakeContext sgml_;
  FakeMatcherFactory factory_;
  ServiceObject<Format> iso_;
  ServiceObject<Format> standard_;
  ServiceObject<Matcher> whiteSpace_;
  ServiceObject<Metric> atom_;
  std::uint32_t refuse_ = 0;
  std::uint32_t steps_ = 0;
};

}  // namespace vx::dtd::test
