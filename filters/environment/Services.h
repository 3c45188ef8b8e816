#pragma once
// The classes of the environment's registry: contexts, which answer requests
// for services named by formal public identifiers, the factory of caseless
// matchers and the matchers it makes, and the service objects themselves,
// each a message object with its table of procedures behind the header.

#include <cstdint>

#include "ConcreteSyntax.h"
#include "MessageObject.h"
#include "OwnedString.h"
#include "ServiceObject.h"
#include "ServiceProcedures.h"
#include "ServiceTables.h"

namespace vx::env {

using SyntaxService = ServiceObject<const ConcreteSyntax*>;
using MetricService = ServiceObject<Metric>;
using TypeService = ServiceObject<Matcher>;
using CompareService = ServiceObject<Comparer>;
using SeekerService = ServiceObject<Seeker>;
using MutatorService = ServiceObject<Mutator>;
using FormatService = ServiceObject<Format>;

// Answers message 1 (result pointer, identifier, extra argument) with Lookup.
class ServiceProvider : public MessageObject {
 public:
  ServiceProvider() noexcept : MessageObject(nullptr) {}

  int32_t HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) override;

  // The service for an 8-bit zero-terminated identifier, already counted for
  // the caller; null when there is none.
  virtual MessageObject* Lookup(const char* identifier, void* extra) = 0;
};

// Kind 0 is the global context, 1 the general settings, 2 the SGML
// declaration; only kind 2 answers the SGML name and number types.
class Context : public ServiceProvider {
 public:
  explicit Context(uint16_t contextKind) noexcept : kind(contextKind) {}

  MessageObject* Lookup(const char* identifier, void* extra) override;

  uint16_t kind;
};

// Answers message 1 (result pointer) with a new object from Create.
class ServiceFactory : public MessageObject {
 public:
  ServiceFactory() noexcept : MessageObject(nullptr) {}

  int32_t HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) override;

  // A new object with a count of 1, or null.
  virtual MessageObject* Create() = 0;
};

// A matcher whose pattern is compared without regard to case. Owned by this
// library's DefaultOwner, which deletes it at its last release.
class CaselessMatcher : public ServiceObject<CaselessMatcherTable> {
 public:
  CaselessMatcher(MessageObject* ownedBy, decltype(Matcher::Match) match) noexcept;

  // Message 1 (units, 16-bit count) makes a copy of the units the pattern.
  int32_t HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) override;

  OwnedString pattern;
};

class CaselessMatcherFactory : public ServiceFactory {
 public:
  explicit CaselessMatcherFactory(decltype(Matcher::Match) procedure) noexcept : match(procedure) {}

  MessageObject* Create() override;

  // The match procedure every matcher made here receives.
  decltype(Matcher::Match) match;
};

}  // namespace vx::env
