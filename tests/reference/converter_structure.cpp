/*
 * Runs the converter with a mapping that marks every element, then reads the element structure
 * back from its output. WriteMarksMapping runs marks_mapping.py on the LGC description, builds the
 * printed text with mapping_builder and writes marks.map. ConvertForStructure needs that file: it
 * converts into out.txt and hands the text to StructureOfOutput.
 */
#include "tests/reference/converter_structure.h"

#include <cctype>
#include <stdexcept>

#include "converter/driver/conversion.h"
#include "mapping_builder.h"
#include "tests/support/run_command.h"

namespace reference {

std::string WriteMarksMapping(const std::string& description, const testing_support::ScratchDirectory& dir) {
  const std::string descriptionFile = dir.Write("marks.desc", description);
  // PYTHON and DTD_BUILDERS_DIR are macros of the build, and each path is quoted for the shell.
  const auto marks = testing_support::RunCommand(std::string(PYTHON) + " " +
                                                 testing_support::Quoted(DTD_BUILDERS_DIR "/marks_mapping.py") + " " +
                                                 testing_support::Quoted(descriptionFile));
  // A failing script throws with what it printed, so the error shows in the test's output.
  if (marks.Exit != 0) throw std::runtime_error("marks_mapping.py: " + marks.Printed);
  const mapping_builder::BuiltFile built = mapping_builder::Build(marks.Printed);
  return dir.Write("marks.map", std::string(built.Data.begin(), built.Data.end()));
}

Structure StructureOfOutput(const std::string& output) {
  Structure events;
  // The loop stops one byte before the end because each step also reads the next byte.
  for (std::size_t at = 0; at + 1 < output.size(); ++at) {
    if (output[at] != '<') continue;
    const char next = output[at + 1];
    // "<<" is skipped as a pair, so a doubled "<" followed by "(" is never taken for a mark.
    if (next == '<') {
      ++at;
      continue;
    }
    if (next != '(' && next != ')') continue;
    const std::size_t end = output.find('>', at);
    // A mark with no closing ">" ends the scan.
    if (end == std::string::npos) break;
    std::string name = output.substr(at + 2, end - at - 2);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    events.push_back({next == '(', name});
    at = end;
  }
  return events;
}

Conversion ConvertForStructure(const std::string& document, const std::string& lgc, const std::string& mapping,
                               const testing_support::ScratchDirectory& dir) {
  const std::string output = dir / "out.txt";
  Conversion conversion;
  conversion.Status =
      static_cast<std::uint32_t>(sg2prs::RunConversion(document.c_str(), lgc.c_str(), mapping.c_str(), output.c_str()));
  conversion.Output = testing_support::ReadWhole(output);
  conversion.Elements = StructureOfOutput(conversion.Output);
  return conversion;
}

}  // namespace reference
