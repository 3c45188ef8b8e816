#pragma once
// Declarations counted per kind, once from a binary event file (through the
// entity manager's binary input stream) and once from the original DTD as
// ospam prints it with every parameter entity reference expanded.

#include <string>
#include <vector>

namespace roundtrip {

struct DeclarationCounts {
  long elements = 0;
  long attributeLists = 0;
  long entities = 0;  // general, parameter and default
  long notations = 0;

  bool operator==(const DeclarationCounts&) const = default;
};

// "elements 55, attribute lists 52, entities 300, notations 0"
std::string Describe(const DeclarationCounts& counts);

struct EventFileSummary {
  DeclarationCounts counts;  // the declarations whose start events it holds
  // The reader's message, or a note on a file that cannot be opened, when
  // the file is not read to its end.
  std::string error;
};

EventFileSummary SummarizeEventFile(const std::string& path);

// The declarations of the prolog that `ospam -p -p` wrote to `path`, as the
// DTD parser's tests count them; `error` is set when they cannot be.
DeclarationCounts CountOspamProlog(const std::string& path, std::string* error);

}  // namespace roundtrip
