/*
 * Counts declarations by kind in two ways, for the round-trip tests to compare. SummarizeEventFile
 * reads the binary event file record by record and counts the start events of each kind.
 * CountOspamProlog runs an external Python counter over a prolog and sums its entity columns.
 * Describe formats either result for a failure message.
 */
#include "DeclarationCounts.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <vector>

#include "BinaryInputStream.h"
#include "EventCodes.h"
#include "EventRecord.h"
#include "tests/support/run_command.h"

namespace roundtrip {

std::string Describe(const DeclarationCounts& counts) {
  std::ostringstream text;
  text << "elements " << counts.elements << ", attribute lists " << counts.attributeLists << ", entities "
       << counts.entities << ", notations " << counts.notations;
  return text.str();
}

EventFileSummary SummarizeEventFile(const std::string& path) {
  EventFileSummary summary;
  DeclarationCounts& counts = summary.counts;
  vx::BinaryInputStream input;
  if (input.Open(path.c_str()) != 1) {
    summary.error = "cannot open " + path;
    return summary;
  }
  // Each read is a request record: code ReadRecord with two arguments, the second set to 1. The
  // stream fills the same record with the next event.
  for (;;) {
    vx::EventRecord record{};
    record.Code = vx::EventCode::ReadRecord;
    record.ArgCount = 2;
    record.Args[1] = 1;
    if (input.Read(&record) != 1) {
      summary.error = "cannot read " + path;
      break;
    }
    const auto code = record.Code;
    // EndOfData is the normal stop. A failed read or a fatal message also stops the loop, with
    // error set.
    if (code == vx::EventCode::EndOfData) break;
    if (code == vx::EventCode::FatalErrorMessage) {
      // The message is UTF-16 text that ends in a zero unit. Each unit is narrowed to a char,
      // which keeps only its low byte.
      for (const auto* text = reinterpret_cast<const char16_t*>(record.Args[0]); text != nullptr && *text != 0; ++text)
        summary.error.push_back(static_cast<char>(*text));
      break;
    }
    if (code == vx::EventCode::ElementDeclStart) ++counts.elements;
    if (code == vx::EventCode::AttlistDeclStart) ++counts.attributeLists;
    if (code == vx::EventCode::GeneralEntityDeclStart || code == vx::EventCode::ParameterEntityDeclStart ||
        code == vx::EventCode::DefaultEntityDeclStart)
      ++counts.entities;
    if (code == vx::EventCode::NotationDeclStart) ++counts.notations;
  }
  input.Close();
  return summary;
}

DeclarationCounts CountOspamProlog(const std::string& path, std::string* error) {
  const auto counted = testing_support::RunCommand("python3 " + testing_support::Quoted(DECLARATION_COUNTER) + " " +
                                                   testing_support::Quoted(path));
  DeclarationCounts counts;
  long general = 0, parameter = 0, defaults = 0, maps = 0;
  std::istringstream line(counted.Printed);
  // The counter prints seven numbers in this order, and maps is read only to consume the seventh.
  // A non-zero exit or a missing or non-numeric field sets error and returns whatever counts were
  // read up to that point.
  if (counted.Exit != 0 || !(line >> counts.elements >> counts.attributeLists >> general >> parameter >> defaults >>
                             counts.notations >> maps)) {
    *error = "the declaration counter failed: " + counted.Printed;
    return counts;
  }
  // The event-file side keeps entities as one total, so the general, parameter and default counts
  // are summed to match it.
  counts.entities = general + parameter + defaults;
  return counts;
}

}  // namespace roundtrip
