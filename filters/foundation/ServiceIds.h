/*
 * Spells the service identifiers as constant pieces and joins them at compile time into
 * zero-terminated constants. Each full identifier is the owner prefix, one keyword with its
 * trailing blank, and one descriptive text; the syntax pointer identifier is only the prefix and
 * its ENVPTR text. Join sizes its result from the array sizes of the pieces, so the constants need
 * no work at run time and no separate length.
 */
#pragma once
// The formal public identifiers by which the environment's services are
// requested. This header is their one spelling: the environment's registry
// matches against these pieces, and every client asks with the full
// identifiers below.
//
// An identifier is the owner prefix, a keyword followed by one blank, and a
// descriptive text ending in "//EN"; the ENVPTR text follows the prefix
// directly.

#include <cstddef>

namespace vx::service_ids {

// Every full identifier below begins with this prefix.
inline constexpr char kOwnerPrefix[] = "+//ISBN 0-93827::HVN//";

// Keywords, each with its blank.
inline constexpr char kContext[] = "CONTEXT ";
// The trailing blank belongs to each keyword, so Join adds no separator between keyword and text.
inline constexpr char kEnvClass[] = "ENVCLASS ";
inline constexpr char kXsCmp[] = "XSCMP ";
inline constexpr char kXsFormat[] = "XSFORMAT ";
inline constexpr char kXsMetric[] = "XSMETRIC ";
inline constexpr char kXsMut[] = "XSMUT ";
inline constexpr char kXsSeeker[] = "XSSEEKER ";
inline constexpr char kXsType[] = "XSTYPE ";

// Carries its own keyword and blank, which is why kSyntaxPointerId joins two pieces instead of
// three.
inline constexpr char kEnvPtrText[] = "ENVPTR Default 1.0 Concrete Syntax in Context//EN";

// Descriptive texts, as they follow their keyword.
namespace text {
// Each text ends in "//EN" and is used as it stands under whichever keyword names its service.
inline constexpr char kGeneralSettings[] = "General Personal and Cultural Settings//EN";
inline constexpr char kSgmlDeclaration[] = "SGML Declaration in Context//EN";
inline constexpr char kCaselessMatching[] = "Caseless Matching XSTypes in Context//EN";
inline constexpr char kCaseSensitiveMatch[] = "Case Sensitive Match in Context//EN";
inline constexpr char kCaselessMatch[] = "Caseless Match in Context//EN";
// Unlike most texts, this one and kTitle lack "in Context"; clients must ask with them exactly as
// spelled.
inline constexpr char kTitleMatch[] = "Tessel Title Match//EN";
inline constexpr char kVisualSortOrder[] = "Visual Sort Order in Context//EN";
inline constexpr char kStandardRepresentation[] = "Standard Representation in Context//EN";
inline constexpr char kIso8859References[] = "ISO 8859 with Standard Numeric References//EN";
inline constexpr char kDisplayFormat[] = "System Specific Display Format//EN";
inline constexpr char kEditingFormat[] = "System Specific Editing Format//EN";
inline constexpr char kOsPathName[] = "Operating System Path Name//EN";
inline constexpr char kAtomLength[] = "Atom Length in Context//EN";
inline constexpr char kStandardLength[] = "Standard String Length in Context//EN";
inline constexpr char kLowerCase[] = "Lower Case in Context//EN";
inline constexpr char kUpperCase[] = "Upper Case in Context//EN";
inline constexpr char kBestBreak[] = "Best Breaking Position in Context//EN";
inline constexpr char kLineTermination[] = "Line Termination String//EN";
inline constexpr char kTitle[] = "Tessel Title//EN";
inline constexpr char kSgmlName[] = "SGML Name in Context//EN";
inline constexpr char kSgmlNameToken[] = "SGML Name Token in Context//EN";
inline constexpr char kSgmlNumber[] = "SGML Number in Context//EN";
inline constexpr char kSgmlNumberToken[] = "SGML Number Token in Context//EN";
inline constexpr char kWhiteSpace[] = "White Space Character in Context//EN";
}  // namespace text

// A full identifier as a zero-terminated constant; converts to the
// `const char*` that MessageObject::QueryService takes.
template <size_t N>
struct Identifier {
  // Sized to the joined characters plus one terminator.
  char text[N];
  constexpr const char* c_str() const { return text; }
  // The implicit conversion lets an identifier be passed straight where a const char* is taken, as
  // in QueryService(context, kSgmlContextId).
  constexpr operator const char*() const { return text; }
};

// The N of each part counts its terminator, so the size drops one per part and adds one back: "ab"
// and "c" (3 and 2) give 3 + 2 - 2 + 1 = 4, for "abc" and its zero.
template <size_t... N>
consteval Identifier<(N + ...) - sizeof...(N) + 1> Join(const char (&... parts)[N]) {
  // Value-initialized, so every char starts as zero before the copy.
  Identifier<(N + ...) - sizeof...(N) + 1> id{};
  size_t at = 0;
  auto append = [&](const char* part, size_t size) {
    // Copies all but the last element of each part, dropping that part's terminator; a part
    // holding an earlier zero would carry it into the result.
    for (size_t i = 0; i + 1 < size; ++i) id.text[at++] = part[i];
  };
  (append(parts, N), ...);
  // Here at equals the size minus one, the last slot.
  id.text[at] = '\0';
  return id;
}

// The full identifiers.
inline constexpr auto kGeneralContextId = Join(kOwnerPrefix, kContext, text::kGeneralSettings);
inline constexpr auto kSgmlContextId = Join(kOwnerPrefix, kContext, text::kSgmlDeclaration);
inline constexpr auto kCaselessMatcherFactoryId = Join(kOwnerPrefix, kEnvClass, text::kCaselessMatching);
inline constexpr auto kCaseSensitiveCompareId = Join(kOwnerPrefix, kXsCmp, text::kCaseSensitiveMatch);
inline constexpr auto kCaselessCompareId = Join(kOwnerPrefix, kXsCmp, text::kCaselessMatch);
inline constexpr auto kTitleCompareId = Join(kOwnerPrefix, kXsCmp, text::kTitleMatch);
inline constexpr auto kVisualOrderCompareId = Join(kOwnerPrefix, kXsCmp, text::kVisualSortOrder);
inline constexpr auto kStandardFormatId = Join(kOwnerPrefix, kXsFormat, text::kStandardRepresentation);
inline constexpr auto kIso8859FormatId = Join(kOwnerPrefix, kXsFormat, text::kIso8859References);
inline constexpr auto kDisplayFormatId = Join(kOwnerPrefix, kXsFormat, text::kDisplayFormat);
inline constexpr auto kEditingFormatId = Join(kOwnerPrefix, kXsFormat, text::kEditingFormat);
inline constexpr auto kPathNameFormatId = Join(kOwnerPrefix, kXsFormat, text::kOsPathName);
inline constexpr auto kAtomLengthMetricId = Join(kOwnerPrefix, kXsMetric, text::kAtomLength);
inline constexpr auto kStandardLengthMetricId = Join(kOwnerPrefix, kXsMetric, text::kStandardLength);
inline constexpr auto kLowerCaseMutatorId = Join(kOwnerPrefix, kXsMut, text::kLowerCase);
inline constexpr auto kUpperCaseMutatorId = Join(kOwnerPrefix, kXsMut, text::kUpperCase);
inline constexpr auto kBestBreakSeekerId = Join(kOwnerPrefix, kXsSeeker, text::kBestBreak);
inline constexpr auto kLineTerminationTypeId = Join(kOwnerPrefix, kXsType, text::kLineTermination);
inline constexpr auto kTitleTypeId = Join(kOwnerPrefix, kXsType, text::kTitle);
inline constexpr auto kSgmlNameTypeId = Join(kOwnerPrefix, kXsType, text::kSgmlName);
inline constexpr auto kSgmlNameTokenTypeId = Join(kOwnerPrefix, kXsType, text::kSgmlNameToken);
inline constexpr auto kSgmlNumberTypeId = Join(kOwnerPrefix, kXsType, text::kSgmlNumber);
inline constexpr auto kSgmlNumberTokenTypeId = Join(kOwnerPrefix, kXsType, text::kSgmlNumberToken);
inline constexpr auto kWhiteSpaceTypeId = Join(kOwnerPrefix, kXsType, text::kWhiteSpace);
// Same text as kPathNameFormatId under another keyword, so the two identifiers differ only in
// XSTYPE against XSFORMAT.
inline constexpr auto kPathNameTypeId = Join(kOwnerPrefix, kXsType, text::kOsPathName);
inline constexpr auto kSyntaxPointerId = Join(kOwnerPrefix, kEnvPtrText);

}  // namespace vx::service_ids
