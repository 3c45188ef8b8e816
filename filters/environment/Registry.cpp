// The registry: which identifier names which static object. Every object is a
// function-local static, built on its first request and destroyed when the
// library unloads, in the reverse order of building. None has an owner, so no
// release ever deletes one.

#include <cstdint>
#include <cstring>

#include "ReferenceSyntax.h"
#include "ServiceIds.h"
#include "ServiceProcedures.h"
#include "Services.h"

namespace vx::env {
namespace {

namespace ids = service_ids;
namespace text = service_ids::text;

// Each row's object, built on first call. A lambda per row gives each row
// its own static, so two rows with the same procedures are two objects.
using ObjectGetter = MessageObject* (*)();

// A getter of one static object of Type made from the arguments that follow
// (Type names a type, which cannot stand in parentheses).
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VX_STATIC(Type, ...)         \
  []() -> MessageObject* {           \
    static Type object{__VA_ARGS__}; \
    return &object;                  \
  }
// NOLINTEND(bugprone-macro-parentheses)

// The one object behind the four texts of the numeric-reference format.
MessageObject* NumericReferenceFormat() {
  static FormatService object{Format{&EncodeCharRefs, &DecodeCharRefs, &EncodedSizeCharRefs, &DecodedSizeCharRefs,
                                     &NarrowTextLength, &NarrowTextByteSize}};
  return &object;
}

struct RegistryRow {
  const char* keyword;  // null for the ENVPTR text, which follows the prefix directly
  const char* text;
  bool sgmlContextOnly;
  ObjectGetter object;
};

const RegistryRow kRegistry[] = {
    {ids::kContext, text::kGeneralSettings, false, VX_STATIC(Context, 1)},
    {ids::kContext, text::kSgmlDeclaration, false, VX_STATIC(Context, 2)},
    {ids::kEnvClass, text::kCaselessMatching, false, VX_STATIC(CaselessMatcherFactory, &MatchCaselessPrefix)},
    {ids::kXsCmp, text::kCaseSensitiveMatch, false, VX_STATIC(CompareService, Comparer{&CompareCaseSensitive})},
    {ids::kXsCmp, text::kCaselessMatch, false, VX_STATIC(CompareService, Comparer{&CompareCaseless})},
    {ids::kXsCmp, text::kTitleMatch, false, VX_STATIC(CompareService, Comparer{&CompareCaseless})},
    {ids::kXsCmp, text::kVisualSortOrder, false, VX_STATIC(CompareService, Comparer{&CompareVisualOrder})},
    {ids::kXsFormat, text::kStandardRepresentation, false,
     VX_STATIC(FormatService, Format{&IdentityConvert, &IdentityConvert, &IdentityConvertSize, &IdentityConvertSize,
                                     &WideTextLength, &WideTextByteSize})},
    {ids::kXsFormat, text::kIso8859References, false, &NumericReferenceFormat},
    {ids::kXsFormat, text::kDisplayFormat, false, &NumericReferenceFormat},
    {ids::kXsFormat, text::kEditingFormat, false, &NumericReferenceFormat},
    {ids::kXsFormat, text::kOsPathName, false, &NumericReferenceFormat},
    {ids::kXsMetric, text::kAtomLength, false, VX_STATIC(MetricService, Metric{&MeasureAtomLength})},
    {ids::kXsMetric, text::kStandardLength, false, VX_STATIC(MetricService, Metric{&MeasureStandardLength})},
    {ids::kXsMut, text::kLowerCase, false, VX_STATIC(MutatorService, Mutator{&MapLowerCase, &MapLowerCaseSize})},
    {ids::kXsMut, text::kUpperCase, false, VX_STATIC(MutatorService, Mutator{&MapUpperCase, &MapUpperCaseSize})},
    {ids::kXsSeeker, text::kBestBreak, false, VX_STATIC(SeekerService, Seeker{&FindBestBreak})},
    {ids::kXsType, text::kLineTermination, false, VX_STATIC(TypeService, Matcher{&ScanLineTermination, 1})},
    {ids::kXsType, text::kTitle, false, VX_STATIC(TypeService, Matcher{&ScanTitle, 1})},
    {ids::kXsType, text::kSgmlName, true, VX_STATIC(TypeService, Matcher{&ScanSgmlName, 1})},
    {ids::kXsType, text::kSgmlNameToken, true, VX_STATIC(TypeService, Matcher{&ScanSgmlNameToken, 1})},
    {ids::kXsType, text::kSgmlNumber, true, VX_STATIC(TypeService, Matcher{&ScanSgmlNumber, 1})},
    {ids::kXsType, text::kSgmlNumberToken, true, VX_STATIC(TypeService, Matcher{&ScanSgmlNumberToken, 1})},
    {ids::kXsType, text::kWhiteSpace, false, VX_STATIC(TypeService, Matcher{&ScanWhiteSpace, 1})},
    {ids::kXsType, text::kOsPathName, false, VX_STATIC(TypeService, Matcher{&ScanOsPathName, 1})},
    {nullptr, ids::kEnvPtrText, false, VX_STATIC(SyntaxService, &kDefaultConcreteSyntax)},
};

#undef VX_STATIC

const char* const kKeywords[] = {
    ids::kContext,  ids::kEnvClass, ids::kXsCmp,    ids::kXsFormat,
    ids::kXsMetric, ids::kXsMut,    ids::kXsSeeker, ids::kXsType,
};

// The text after `prefix` when `text` begins with it, else null. Stops at the
// text's terminator: a shorter text differs there.
const char* AfterPrefix(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++prefix, ++text) {
    if (*text != *prefix) return nullptr;
  }
  return text;
}

}  // namespace

MessageObject* Context::Lookup(const char* identifier, void*) {
  if (identifier == nullptr) return nullptr;
  const char* rest = AfterPrefix(identifier, ids::kOwnerPrefix);
  if (rest == nullptr) return nullptr;
  const char* keyword = nullptr;
  for (const char* candidate : kKeywords) {
    if (const char* after = AfterPrefix(rest, candidate); after != nullptr) {
      keyword = candidate;
      rest = after;
      break;
    }
  }
  for (const RegistryRow& row : kRegistry) {
    if (row.keyword != keyword || std::strcmp(row.text, rest) != 0) continue;
    if (row.sgmlContextOnly && kind != 2) return nullptr;
    MessageObject* object = row.object();
    object->AddRef();
    return object;
  }
  return nullptr;
}

}  // namespace vx::env
