/*
 * Looks up the DTD writer's services and keeps them on one EnvironmentServices, and trims or
 * collapses white space in text with them. Create queries a context object from the environment
 * and a caseless matcher factory from that context. It then fills the fields with formats,
 * matchers, the white-space type and two atom metrics, stopping at the first failure. Each object
 * stored in a field goes through Hold, so the destructor releases it; the context and factory are
 * released when Create returns. NormalizeWhiteSpace relies on whiteSpace, contextAtomMetric and
 * space having been filled.
 */
#include "EnvironmentServices.h"

#include <algorithm>
#include <new>

#include "ServiceIds.h"
#include "ServiceObject.h"
#include "UnitScan.h"

namespace vx::dtd {
namespace {

// A reference to a lookup that lives only while the services are being made.
class TemporaryReference {
 public:
  // Takes over one reference and releases it on destruction, skipping null; copying is deleted so
  // the release happens once.
  explicit TemporaryReference(MessageObject* object) : object_(object) {}
  ~TemporaryReference() {
    if (object_ != nullptr) object_->Release();
  }
  TemporaryReference(const TemporaryReference&) = delete;
  TemporaryReference& operator=(const TemporaryReference&) = delete;
  MessageObject* get() const { return object_; }

 private:
  MessageObject* object_;
};

}  // namespace

std::unique_ptr<EnvironmentServices> EnvironmentServices::Create(MessageObject* environment) {
  namespace ids = service_ids;
  // With nothrow, a failed allocation yields null instead of throwing; on every later null return
  // the unique_ptr destroys the object and so releases what was held so far.
  std::unique_ptr<EnvironmentServices> services(new (std::nothrow) EnvironmentServices);
  if (services == nullptr || environment == nullptr) return nullptr;
  EnvironmentServices& s = *services;

  // The lookups in their fixed order; each stops the rest once one fails.
  const TemporaryReference context(QueryService(environment, ids::kSgmlContextId));
  // The context must exist before the factory and the context-side services can be asked of it.
  if (context.get() == nullptr) return nullptr;
  const TemporaryReference factory(QueryService(context.get(), ids::kCaselessMatcherFactoryId));
  if (factory.get() == nullptr) return nullptr;
  // Hold records the reference before the check, so it is released even when this step fails.
  s.isoFormat = ServiceTable<Format>(s.Hold(QueryService(environment, ids::kIso8859FormatId)));
  if (s.isoFormat == nullptr) return nullptr;
  s.standardFormat = ServiceTable<Format>(s.Hold(QueryService(context.get(), ids::kStandardFormatId)));
  if (s.standardFormat == nullptr) return nullptr;
  // The output and error formats share the standard format's single held reference, so the
  // destructor releases it once.
  s.outputFormat = s.standardFormat;
  s.errorFormat = s.standardFormat;

  // Paired with kPatterns by index: for example, entry 3 gives commentDelimiterMatcher the pattern
  // "--".
  const Matcher** const matchers[] = {&s.quoteMatcher,   &s.apostropheMatcher,
                                      &s.percentMatcher, &s.commentDelimiterMatcher,
                                      &s.hyphenMatcher,  &s.lineEndMatcher};
  static constexpr const char* kPatterns[] = {"\"", "'", "%", "--", "-", "\r"};
  for (std::size_t i = 0; i < std::size(kPatterns); ++i) {
    *matchers[i] = s.MakeMatcher(factory.get(), kPatterns[i]);
    if (*matchers[i] == nullptr) return nullptr;
  }

  s.whiteSpace = ServiceTable<Matcher>(s.Hold(QueryService(context.get(), ids::kWhiteSpaceTypeId)));
  if (s.whiteSpace == nullptr) return nullptr;
  // The same metric id is asked of the environment and of the context, giving two separate
  // metrics; NormalizeWhiteSpace uses the context one.
  s.atomMetric = ServiceTable<Metric>(s.Hold(QueryService(environment, ids::kAtomLengthMetricId)));
  if (s.atomMetric == nullptr) return nullptr;
  s.contextAtomMetric = ServiceTable<Metric>(s.Hold(QueryService(context.get(), ids::kAtomLengthMetricId)));
  if (s.contextAtomMetric == nullptr) return nullptr;

  // The blank is decoded from an 8-bit literal through isoFormat; an empty result means decoding
  // failed.
  s.space.AssignEncoded(s.isoFormat, " ");
  if (s.space.Length() == 0) return nullptr;
  return services;
}

EnvironmentServices::~EnvironmentServices() {
  // One Release for each object Hold took.
  for (MessageObject* object : held_) object->Release();
}

MessageObject* EnvironmentServices::Hold(MessageObject* object) {
  if (object == nullptr) return nullptr;
  held_.push_back(object);
  return object;
}

const Matcher* EnvironmentServices::MakeMatcher(MessageObject* factory, const char* pattern) {
  // Held before the pattern is set, so a matcher whose pattern fails is still released.
  MessageObject* matcher = Hold(CreateInstance(factory));
  if (matcher == nullptr) return nullptr;
  const OwnedString text(isoFormat, pattern);
  if (text.Length() == 0 || SetMatcherPattern(matcher, text) == 0) return nullptr;
  return ServiceTable<Matcher>(matcher);
}

void EnvironmentServices::NormalizeWhiteSpace(TextString& text, bool trimLeading, bool trimTrailing,
                                              bool collapse) const {
  const std::uint16_t length = text.Length();
  if (length == 0) return;
  char16_t* units = text.GetBuffer(2u * length + 2u);
  if (units == nullptr) return;
  // The text shrinks or keeps its length, so it is rewritten in place: `kept`
  // units are final, reading goes on at `at`.
  std::uint16_t kept = 0;
  std::uint16_t at = 0;
  while (at < length) {
    const UnitRun rest{units + at, static_cast<std::uint16_t>(length - at)};
    const std::uint16_t run = SpanAt(whiteSpace, rest);
    std::uint16_t copy = 0;
    if (run > 0) {
      // A run is leading only while nothing has been kept, and trailing only when it reaches the
      // end of the text.
      const bool leading = trimLeading && kept == 0;
      const bool trailing = trimTrailing && run == rest.length;
      if (leading || trailing) {
        trimLeading = false;
      } else if (collapse) {
        // Capped at the run's length so the write never overtakes the read. Example: "a  b" with
        // collapse keeps "a", turns the two blanks into one at index 1, then copies "b" to index
        // 2, giving length 3.
        const std::uint16_t blank = std::min(space.Length(), run);
        std::copy_n(space.Data(), blank, units + kept);
        kept = static_cast<std::uint16_t>(kept + blank);
      } else {
        copy = run;
      }
      at = static_cast<std::uint16_t>(at + run);
    } else {
      // AtomAt returns the whole rest when the metric reports no atom, so the loop always
      // advances.
      copy = AtomAt(contextAtomMetric, rest);
      at = static_cast<std::uint16_t>(at + copy);
    }
    if (copy != 0) {
      // The source is the units just passed; since kept never exceeds at minus copy, a forward
      // copy does not overwrite unread units.
      std::copy_n(units + at - copy, copy, units + kept);
      kept = static_cast<std::uint16_t>(kept + copy);
    }
  }
  text.SetLength(kept);
}

}  // namespace vx::dtd
