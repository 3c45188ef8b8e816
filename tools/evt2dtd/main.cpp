// evt2dtd [-h] [--] IN.evt OUT.dtd: writes the DTD events of a binary event file
// back as DTD text. Exit 0 when the input was read to its end and every
// declaration written, 1 when a file could not be opened, read or written,
// the input stream reported an error, or a record was lost (a declaration the
// writer could not write, an event it could not use), 2 for bad usage or a
// library that does not load. What the writer leaves out by design (the
// README lists it) is left out without a word. The DTD text takes the name
// OUT only after a run that read the input whole and wrote the rest of it
// (records the writer lost are named, exit 1): any other run leaves a file
// already named OUT as it was.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "CommandLine.h"
#include "CommandOutput.h"
#include "CommandPaths.h"
#include "EventCodes.h"
#include "FilterHost.h"
#include "MessageLimit.h"
#include "StandardStreams.h"

namespace {

const vx::CommandSyntax kSyntax = {
    "evt2dtd",
    "usage: evt2dtd [-h] [--] IN.evt OUT.dtd\n",
    "Writes the DTD events of the binary event file IN.evt back as the DTD text\n"
    "OUT.dtd.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          end the options: a file name after it may begin with \"-\"\n"
    "Exit status: 0 written whole; 1 a file that cannot be read or written, a\n"
    "damaged event file, or records the writer lost; 2 bad usage, or a library\n"
    "that does not load.\n",
    {},
    2,
};

// The events the writer turns into no text by design, each answered with its
// unknown-code reply: the document type's external identifier and the bounds
// of its external subset (whose declarations are written inside the
// document type's brackets), short reference mapping and use declarations,
// and processing instructions.
constexpr std::uint16_t kLeftOutByDesign[] = {
    vx::EventCode::DoctypeExternalId,
    vx::EventCode::DoctypePublicId,
    vx::EventCode::DoctypeSystemId,
    vx::EventCode::ExternalSubsetStart,
    vx::EventCode::ExternalSubsetEnd,
    vx::EventCode::ShortrefMapName,
    vx::EventCode::ShortrefMapping,
    vx::EventCode::ShortrefMappingCount,
    vx::EventCode::ShortrefDeclEnd,
    vx::EventCode::UsemapMapName,
    vx::EventCode::UsemapElementName,
    vx::EventCode::UsemapDeclEnd,
    vx::EventCode::UsemapMapOnly,
    vx::EventCode::ProcessingInstruction,
    vx::EventCode::EntityProcessingInstruction,
};

bool LeftOutByDesign(std::uint16_t code) {
  return std::find(std::begin(kLeftOutByDesign), std::end(kLeftOutByDesign), code) != std::end(kLeftOutByDesign);
}

bool IsMessageCode(std::uint16_t code) {
  return code == vx::EventCode::FatalErrorMessage || code == vx::EventCode::ErrorMessage ||
         code == vx::EventCode::WarningMessage;
}

std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// The command's run, whose status main returns once standard output is
// known to have taken what it printed.
int Run(int argc, char** argv) {
  vx::CommandArguments arguments;
  if (const auto done = vx::ReadCommandLine(argc, argv, kSyntax, arguments)) return *done;
  const std::string in = arguments.operands[0];
  const std::string out = arguments.operands[1];
  // A file that cannot be used stops the command before the run, in one line.
  vx::CommandOutput output;
  std::string report = vx::InputProblemReport("evt2dtd", in);
  if (report.empty()) report = vx::StandardOutputInputReport("evt2dtd", {in});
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
  settings.outputName = output.StreamName();

  int exitStatus = 0;
  // A damaged input or a failure of the host's own leaves no DTD text; a
  // record the writer loses is named and the rest is written and kept.
  bool whole = true;
  // At most 200 messages are printed; the input's own message, which says
  // why the reading ended, is printed past that too.
  vx::MessageLimit limit;
  settings.sink = [&](const vx::HostMessage& message) {
    const std::string record = in + ": record " + std::to_string(message.recordsRead);
    if (message.code == 0) {
      if (limit.Take()) std::fprintf(stderr, "evt2dtd: %s\n", message.text.c_str());
      exitStatus = 1;
      whole = false;
    } else if (message.fromInput) {
      if (limit.Take(true)) std::fprintf(stderr, "evt2dtd: %s: %s\n", in.c_str(), message.text.c_str());
      exitStatus = 1;
      whole = false;
    } else if (message.detail != 0) {
      // The writer names a declaration it could not write.
      if (limit.Take()) {
        std::fprintf(stderr, "evt2dtd: %s: %s ...> is not written:%s\n", record.c_str(),
                     Narrow(reinterpret_cast<const char16_t*>(message.detail)).c_str(), message.text.c_str());
      }
      exitStatus = 1;
    } else if (LeftOutByDesign(message.given) || IsMessageCode(message.given)) {
      // Left out by design, or the answer to the input's own message, which
      // was reported as it came.
    } else {
      if (limit.Take()) {
        std::fprintf(stderr, "evt2dtd: %s: event 0x%04X is not used:%s\n", record.c_str(),
                     static_cast<unsigned>(message.given), message.text.c_str());
      }
      exitStatus = 1;
    }
  };

  const vx::FilterHostResult result = vx::RunFilterHost(settings);
  std::fputs(limit.Summary("evt2dtd", in).c_str(), stderr);
  if (!result.loaded) return 2;
  if (!result.completed) {
    // A failed write has said why the run stopped.
    if (!result.outputFailed) std::fprintf(stderr, "evt2dtd: %s: the writer did not finish\n", in.c_str());
    return 1;
  }
  if (!whole || !result.outputWhole) return 1;
  if (report = output.Keep(result.inputsRead); !report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  vx::PrepareStandardStreams();
  return vx::FinishStandardOutput("evt2dtd", Run(argc, argv));
}
