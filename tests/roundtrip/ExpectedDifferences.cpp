/*
 * Holds the tables of expected differences and looks entries up by DTD and document name. The
 * count table is empty, so WithExpectedDifferences returns the reference counts unchanged. The
 * ESIS table has two LinuxDoc rows.
 */
#include "ExpectedDifferences.h"

namespace roundtrip {

const std::vector<ExpectedDifference>& ExpectedDifferences() {
  // A function-local static is built once, on the first call, and the returned reference stays
  // valid for the rest of the run.
  static const std::vector<ExpectedDifference> differences = {};
  return differences;
}

const std::string* EsisDifferenceReason(const std::string& dtd, const std::string& document) {
  static const std::vector<ExpectedEsisDifference> differences = {
      {"LinuxDoc", "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
       "the writer leaves out short reference and short reference use declarations; in "
       "LinuxDoc a blank line in a paragraph and the characters ~ [ # _ | and others are "
       "short references, which the example uses"},
      {"LinuxDoc", "/usr/share/doc/linuxdoc-tools/guide.sgml.gz",
       "the writer leaves out short reference and short reference use declarations, and "
       "the guide uses LinuxDoc's short references as the example does"},
  };
  for (const ExpectedEsisDifference& difference : differences) {
    // Both names must match exactly. The pointer refers into the static table, so it stays valid
    // for the rest of the run.
    if (difference.dtd == dtd && difference.document == document) return &difference.reason;
  }
  return nullptr;
}

DeclarationCounts WithExpectedDifferences(const std::string& dtd, DeclarationCounts reference) {
  for (const ExpectedDifference& difference : ExpectedDifferences()) {
    if (difference.dtd != dtd) continue;
    // A kind outside these four exact spellings changes no count.
    if (difference.kind == "elements") reference.elements += difference.change;
    if (difference.kind == "attribute lists") reference.attributeLists += difference.change;
    if (difference.kind == "entities") reference.entities += difference.change;
    if (difference.kind == "notations") reference.notations += difference.change;
  }
  return reference;
}

}  // namespace roundtrip
