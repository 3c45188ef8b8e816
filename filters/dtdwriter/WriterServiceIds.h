/*
 * Builds each service identifier at compile time by joining a fixed 22-character prefix to an
 * identifier's own tail.
 */
#pragma once
// The formal public identifiers of the services the DTD writer asks for.

#include <cstddef>

namespace vx::service_ids {

template <std::size_t N>
struct Identifier {
  char text[N];
  // Lets an identifier be passed wherever a C string is expected, such as to QueryService.
  constexpr operator const char*() const { return text; }
};

// N counts the tail's terminator, so the result ends terminated: a 10-character tail has N of 11
// and gives Identifier<33>. Only the prefix's first 22 characters are copied, which leaves out its
// terminator.
template <std::size_t N>
consteval Identifier<N + 22> Owned(const char (&rest)[N]) {
  constexpr char prefix[] = "+//ISBN 0-93827::HVN//";
  Identifier<N + 22> id{};
  for (std::size_t i = 0; i < 22; ++i) id.text[i] = prefix[i];
  for (std::size_t i = 0; i < N; ++i) id.text[22 + i] = rest[i];
  return id;
}

inline constexpr auto kSgmlContextId = Owned("CONTEXT SGML Declaration in Context//EN");
inline constexpr auto kCaselessMatcherFactoryId =
    Owned("ENVCLASS Caseless Matching XSTypes in Context//EN");
inline constexpr auto kIso8859FormatId =
    Owned("XSFORMAT ISO 8859 with Standard Numeric References//EN");
inline constexpr auto kStandardFormatId = Owned("XSFORMAT Standard Representation in Context//EN");
inline constexpr auto kWhiteSpaceTypeId = Owned("XSTYPE White Space Character in Context//EN");
inline constexpr auto kAtomLengthMetricId = Owned("XSMETRIC Atom Length in Context//EN");

}  // namespace vx::service_ids
