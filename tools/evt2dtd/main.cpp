// evt2dtd [-h] IN.evt OUT.dtd: writes the DTD events of a binary event file
// back as DTD text. Exit 0 when the input was read to its end and the output
// written, 1 when a file could not be opened, read or written or the input
// stream reported an error, 2 for bad usage or a library that does not load.
// The DTD text takes the name OUT only after a run that exits 0: any other
// run leaves a file already named OUT as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandOutput.h"
#include "CommandPaths.h"
#include "FilterHost.h"

namespace {

constexpr const char* kUsage = "usage: evt2dtd [-h] IN.evt OUT.dtd\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  // A file that cannot be used stops the command before the run, in one line.
  vx::CommandOutput output;
  std::string report = vx::InputProblemReport("evt2dtd", in);
  if (report.empty()) report = output.Begin("evt2dtd", out, {in});
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }

  vx::FilterHostSettings settings;
  settings.environmentLibrary = vx::BesideCommand(EVT2DTD_ENVIRONMENT_LIBRARY);
  settings.entityManagerLibrary = vx::BesideCommand(EVT2DTD_ENTITY_MANAGER_LIBRARY);
  settings.parserLibrary = vx::BesideCommand(EVT2DTD_WRITER_LIBRARY);
  settings.inputPath = in;
  settings.inputOptions = "-B";
  settings.outputPath = output.StreamPath();
  settings.outputName = out;

  int exitStatus = 0;
  settings.sink = [&](const vx::HostMessage& message) {
    if (message.code == 0) {
      std::fprintf(stderr, "evt2dtd: %s\n", message.text.c_str());
      exitStatus = 1;
    } else if (message.fromInput) {
      std::fprintf(stderr, "evt2dtd: %s: %s\n", in.c_str(), message.text.c_str());
      exitStatus = 1;
    } else {
      std::fprintf(stderr, "evt2dtd: %s: record %llu: warning: %s\n", in.c_str(),
                   static_cast<unsigned long long>(message.recordsRead), message.text.c_str());
    }
  };

  const vx::FilterHostResult result = vx::RunFilterHost(settings);
  if (!result.loaded) return 2;
  if (!result.completed) {
    std::fprintf(stderr, "evt2dtd: %s: the writer did not finish\n", in.c_str());
    return 1;
  }
  if (exitStatus != 0 || !result.outputWhole) return 1;
  if (report = output.Keep(result.inputsRead); !report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  return 0;
}
