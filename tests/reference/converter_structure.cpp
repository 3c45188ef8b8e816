#include "tests/reference/converter_structure.h"

#include <cctype>

#include "converter/driver/conversion.h"
#include "converter/driver/seams.h"
#include "converter/instance/convert_instance.h"
#include "platform/file.h"
#include "tests/converter/instance/instance_recorder.h"

namespace reference {

namespace {

// A mapping stage with no rules: every element keeps the default class.
std::uint32_t OpenNoRules(const char*, std::uint16_t* handle) {
  *handle = 1;
  return 0;
}
std::uint32_t BindNames(std::uint16_t, const std::uint8_t*, std::size_t) { return 0; }
std::uint32_t NoClass(std::uint16_t, std::uint16_t, std::uint8_t*, std::uint8_t*) { return 10; }
std::uint32_t CloseNoRules(std::uint16_t) { return 0; }
std::uint32_t NothingToClose() { return 0; }
void NoScratchFile() {}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The recorder's markers: "{+name attrs}" and "{o name}" open, "{-name}" and
// "{c name}" close; "{#}" is data.
Structure StructureOfLog(const std::vector<std::string>& log) {
  Structure events;
  std::vector<std::string> open;
  for (const std::string& marker : log) {
    const bool opens = marker.rfind("{+", 0) == 0 || marker.rfind("{o ", 0) == 0;
    const bool closes = marker.rfind("{-", 0) == 0 || marker.rfind("{c ", 0) == 0;
    if (!opens && !closes) continue;
    const std::size_t from = marker[1] == '+' || marker[1] == '-' ? 2 : 3;
    const std::string name = Upper(marker.substr(from, marker.find_first_of(" }", from) - from));
    events.push_back({opens, name});
    if (opens) open.push_back(name);
    else if (!open.empty()) open.pop_back();
  }
  while (!open.empty()) {
    events.push_back({false, open.back()});
    open.pop_back();
  }
  return events;
}

}  // namespace

Conversion ConvertForStructure(const std::string& document, const std::string& lgc, const std::string& workDir) {
  sg2prs::SeamScope seams;
  sg2prs::Seams.OpenMappingSession = OpenNoRules;
  sg2prs::Seams.BindSessionNames = BindNames;
  sg2prs::Seams.GetElementClass = NoClass;
  sg2prs::Seams.CloseMappingSession = CloseNoRules;
  sg2prs::Seams.CloseAllOutputElements = NothingToClose;
  sg2prs::Seams.CloseTableScratchFile = NoScratchFile;
  sg2prs::testing_instance::EngineRecorder recorder;
  sg2prs::InstanceOutput = &recorder;
  Conversion conversion;
  const std::string output = workDir + "/out.txt";
  conversion.Status = sg2prs::RunConversion(document.c_str(), lgc.c_str(), "no-rules.map", output.c_str());
  sg2prs::InstanceOutput = nullptr;
  conversion.Elements = StructureOfLog(recorder.Log);
  return conversion;
}

}  // namespace reference
