/*
 * Builds an OpenSP command line for a document, runs it through RunOutside with the files it reads
 * and writes, and reads back the standard output and the message file from the scratch directory.
 * ErrorsBefore then sorts those messages by place, keeping the errors that do not fall in the
 * document's instance.
 */
#include "OpenSp.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/outside_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"

namespace roundtrip {

using testing_support::Quoted;

OpenSpRun RunOpenSp(const std::string& program, const std::string& catalog, const std::string& declaration,
                    const std::string& document, const std::string& scratchDirectory) {
  const std::string output = scratchDirectory + "/opensp.out";
  const std::string messages = scratchDirectory + "/opensp.messages";
  // The -f option sends messages to their own file, so they never mix with the ESIS or document on
  // standard output.
  std::string command = program + " -f " + Quoted(messages);
  if (!catalog.empty()) command += " -c " + Quoted(catalog);
  if (!declaration.empty()) command += " " + Quoted(declaration);
  command += " " + Quoted(document) + " >" + Quoted(output);
  std::vector<std::string> inputs = {document};
  if (!declaration.empty()) inputs.push_back(declaration);
  OpenSpRun run;
  run.exit = testing_support::RunOutside({command, inputs, {output, messages}}).Exit;
  run.output = testing_support::ReadWhole(output);
  run.messages = testing_support::ReadWhole(messages);
  return run;
}

std::vector<std::string> ErrorsBefore(const std::string& messages, const std::string& document, long firstLine) {
  std::vector<std::string> errors;
  std::istringstream lines(messages);
  const std::string instancePlace = ":" + document + ":";
  for (std::string line; std::getline(lines, line);) {
    // Only error (E) and Q messages count; warnings and other types are passed over.
    if (line.find(":E: ") == std::string::npos && line.find(":Q: ") == std::string::npos) continue;
    // PROGRAM:FILE:LINE:COLUMN:TYPE: text; a message without a place counts
    // as one in the prolog.
    const std::size_t place = line.find(instancePlace);
    // strtol reads the line number that follows the first ":document:" in the line. For example,
    // "onsgmls:/tmp/a.sgm:12:3:E: x" with firstLine 10 reads 12, counts as the instance and is
    // dropped.
    const bool inInstance = place != std::string::npos &&
                            std::strtol(line.c_str() + place + instancePlace.size(), nullptr, 10) >= firstLine;
    if (!inInstance) errors.push_back(line);
  }
  return errors;
}

}  // namespace roundtrip
