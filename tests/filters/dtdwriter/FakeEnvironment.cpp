/*
 * Implements the fake services: a narrow Format of one byte per unit shared by both format
 * objects, a white-space Matcher, a one-unit Metric, and a factory whose matchers compare an exact
 * pattern of up to four units. Contexts answer lookup message 1 through FakeEnvironment::Find,
 * which picks the served set by whether the context is the SGML one. Each lookup, matcher creation
 * and pattern message calls Refused before doing its work; Refused counts the step and can fail
 * it. A file-wide counter tracks the matchers that are still alive.
 */
#include "FakeEnvironment.h"

#include <algorithm>
#include <cstring>

#include "DefaultOwner.h"
#include "OwnedString.h"
#include "ServiceIds.h"

namespace vx::dtd::test {
namespace {

// Clamps to 16 bits: 70,000 gives 65,535.
std::uint16_t Saturate(std::uint32_t n) { return static_cast<std::uint16_t>(std::min(n, 0xFFFFu)); }

// Stored text of one byte per unit (the low byte), zero-terminated.
std::uint16_t NarrowEncode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  auto* units = static_cast<char16_t*>(text);
  auto* bytes = static_cast<unsigned char*>(text);
  // One byte is reserved for the terminator: length 5 with capacity 4 stores 3 bytes. Converting
  // front to back in place works because byte i never lies beyond bytes already read.
  const std::uint16_t n = std::min<std::uint16_t>(length, capacity - 1);
  for (std::uint16_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(units[i]);
  bytes[n] = 0;
  return n;
}
std::uint16_t NarrowDecode(const Format*, void* text, std::uint16_t length, std::uint16_t capacity) {
  auto* units = static_cast<char16_t*>(text);
  auto* bytes = static_cast<unsigned char*>(text);
  // Capacity is in bytes, so the room is capacity / 2 units less one for the terminator: capacity
  // 10 holds at most 4 units. Widening runs back to front so that unit i, at bytes 2i and 2i+1,
  // never covers a byte that has not been read yet.
  const std::uint16_t n = std::min<std::uint16_t>(length, capacity / 2 - 1);
  for (int i = n - 1; i >= 0; --i) units[i] = bytes[i];
  units[n] = 0;
  return n;
}
std::uint16_t NarrowEncodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  *bytes = Saturate(length + 1u);
  return length;
}
std::uint16_t NarrowDecodedSize(const Format*, std::uint16_t* bytes, const void*, std::uint16_t length) {
  *bytes = Saturate(2u * length + 2u);
  return length;
}
std::uint16_t NarrowLength(const Format*, const void* text) {
  return Saturate(static_cast<std::uint32_t>(std::strlen(static_cast<const char*>(text))));
}
std::uint16_t NarrowByteSize(const Format*, const void*, std::uint16_t length) { return Saturate(length + 1u); }
constexpr Format kNarrow{NarrowEncode,      NarrowDecode, NarrowEncodedSize,
                         NarrowDecodedSize, NarrowLength, NarrowByteSize};

std::uint16_t MatchWhiteSpace(const Matcher*, const char16_t* text, std::uint16_t length) {
  if (length == 0) return 0;
  const char16_t unit = text[0];
  // Only the first unit is examined, so a match is always one unit long, or 0 on empty text.
  return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' ? 1 : 0;
}

// Any nonempty text measures one unit.
std::uint16_t OneUnit(const Metric*, const char16_t*, std::uint16_t length) { return length == 0 ? 0 : 1; }

// A matcher of an exact pattern; the table reaches its pattern beside it.
struct PatternTable {
  // Must stay the first member, because MatchPattern casts the Matcher pointer back to the whole
  // table.
  Matcher matcher;
  char16_t pattern[4];
  std::uint16_t length;
};

std::uint16_t MatchPattern(const Matcher* table, const char16_t* text, std::uint16_t length) {
  const auto* self = reinterpret_cast<const PatternTable*>(table);
  // An unset pattern matches nothing, and neither does text shorter than the pattern. Pattern
  // u"--" on u"--x" gives 2, and on u"-x" gives 0.
  if (self->length == 0 || length < self->length) return 0;
  return std::equal(self->pattern, self->pattern + self->length, text) ? self->length : 0;
}

// File-wide, so it is shared by every FakeEnvironment in the process.
std::uint32_t liveMatchers = 0;

class PatternMatcher : public ServiceObject<PatternTable> {
 public:
  PatternMatcher(FakeEnvironment& environment)
      : ServiceObject(PatternTable{{MatchPattern, 0}, {}, 0}, LibraryOwner()), environment_(environment) {
    ++liveMatchers;
  }
  ~PatternMatcher() override { --liveMatchers; }

  // Message 1 (units, count): the pattern, at most four units.
  std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) override {
    // The || short-circuits, so a step is counted only for message 1 with at least two arguments.
    if (message != 1 || argCount < 2 || environment_.Refused()) return 0;
    const auto* units = SlotPointer<const char16_t>(args[0]);
    const auto count = static_cast<std::uint16_t>(args[1]);
    // A count of 0 or more than 4 is refused and leaves the table as it was.
    if (units == nullptr || count == 0 || count > 4) return 0;
    std::copy_n(units, count, table.pattern);
    table.length = count;
    // MinimumLength becomes 1 only once a pattern is stored.
    table.matcher.MinimumLength = 1;
    return 1;
  }

 private:
  FakeEnvironment& environment_;
};

}  // namespace

std::int32_t FakeContext::HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) {
  // As for matchers, a step is counted only when the message and its argument count are right.
  if (message != 1 || argCount < 2 || environment_.Refused()) return 0;
  MessageObject* found = environment_.Find(SlotPointer<const char>(args[1]), sgml_);
  if (found == nullptr) return 0;
  // The found service gains a reference before it is handed out; Counts exposes these references
  // to the tests.
  found->AddRef();
  *SlotPointer<MessageObject*>(args[0]) = found;
  return 1;
}

std::int32_t FakeMatcherFactory::HandleMessage(std::uint16_t message, const std::uintptr_t* args,
                                               std::uint32_t argCount) {
  // Each successful creation counts a step and raises liveMatchers through the new matcher's
  // constructor.
  if (message != 1 || argCount < 1 || environment_.Refused()) return 0;
  *SlotPointer<MessageObject*>(args[0]) = new PatternMatcher(environment_);
  return 1;
}

// Only sgml_ is built as the SGML context; both formats share the kNarrow table.
FakeEnvironment::FakeEnvironment()
    : global_(*this, false),
      sgml_(*this, true),
      factory_(*this),
      iso_(kNarrow),
      standard_(kNarrow),
      whiteSpace_(Matcher{MatchWhiteSpace, 1}),
      atom_(Metric{OneUnit}) {}

FakeEnvironment::~FakeEnvironment() = default;

MessageObject* FakeEnvironment::Find(const char* identifier, bool sgml) {
  namespace ids = service_ids;
  // A null identifier is compared as an empty string.
  const std::string id = identifier != nullptr ? identifier : "";
  // The metric is served by both contexts; the global one also serves the SGML context and the ISO
  // format, and the SGML one serves the factory, standard format and white-space type.
  if (id == ids::kAtomLengthMetricId.text) return &atom_;
  if (!sgml) {
    if (id == ids::kSgmlContextId.text) return &sgml_;
    if (id == ids::kIso8859FormatId.text) return &iso_;
    return nullptr;
  }
  if (id == ids::kCaselessMatcherFactoryId.text) return &factory_;
  if (id == ids::kStandardFormatId.text) return &standard_;
  if (id == ids::kWhiteSpaceTypeId.text) return &whiteSpace_;
  return nullptr;
}

std::vector<std::uint32_t> FakeEnvironment::Counts() const {
  // Seven service objects, then the library owner, in a fixed order, so tests can compare the
  // vectors taken before and after.
  return {global_.refCount,   sgml_.refCount,       factory_.refCount, iso_.refCount,
          standard_.refCount, whiteSpace_.refCount, atom_.refCount,    LibraryOwner()->refCount};
}

// Process-wide, not per environment, because it reads the file-wide counter.
std::uint32_t FakeEnvironment::LiveMatchers() const { return liveMatchers; }

}  // namespace vx::dtd::test
