// dtd2evt [-h] [-c CATALOG]... [--] DTD-OR-WRAPPER OUT.evt: parses DTD text into a
// binary event file. Each message of the parser is printed on standard error
// as FILE:LINE:COLUMN: TEXT. Exit 0 when the run ended without a message, 1
// when the parser or the host reported something (a catalog of the chain
// that is not read too), 2 for bad usage (a catalog named with -c that
// cannot be read too) or a library that does not load. The event file takes
// the name OUT only after a parse that reached its end, and never replaces
// a file that the run reads, a catalog of the chain included.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CatalogChain.h"
#include "CommandLine.h"
#include "CommandOutput.h"
#include "CommandPaths.h"
#include "EventCodes.h"
#include "FilterHost.h"
#include "JoinedCatalog.h"
#include "MessageLimit.h"
#include "SgmlMessageLocation.h"
#include "StandardStreams.h"

namespace {

// Used when no catalog is named: the system's catalog of SGML packages. The
// tests' own build of the command reads its name from the variable that the
// build names instead, so that a test never reads or writes the machine's.
std::string DefaultCatalog() {
#ifdef DTD2EVT_DEFAULT_CATALOG_VARIABLE
  const char* own = std::getenv(DTD2EVT_DEFAULT_CATALOG_VARIABLE);
  return own != nullptr ? own : "";
#else
  return "/etc/sgml/catalog";
#endif
}

const vx::CommandSyntax kSyntax = {
    "dtd2evt",
    "usage: dtd2evt [-h] [-c CATALOG]... [--] DTD-OR-WRAPPER OUT.evt\n",
    "Parses a DTD, or a file holding an SGML declaration and a document type\n"
    "declaration that names its DTD, into the binary event file OUT.evt.\n"
    "  -c CATALOG  find external entities through CATALOG; give -c again for more\n"
    "              catalogs (without -c: /etc/sgml/catalog)\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          end the options: a file name after it may begin with \"-\"\n"
    "Exit status: 0 parsed without a message; 1 messages of the parser, entities\n"
    "that cannot be opened, catalogs that are not read, or a file that cannot be\n"
    "read or written; 2 bad usage, a catalog named with -c that cannot be read, or\n"
    "a library that does not load.\n",
    {"-c"},
    2,
};

std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

void PrintMessage(const vx::HostMessage& message, const std::string& input) {
  const auto* where = reinterpret_cast<const SgmlMessageLocation*>(message.detail);
  const bool fatal = message.code == vx::EventCode::FatalErrorMessage;
  if (where == nullptr) {
    std::fprintf(stderr, "%s: %s%s\n", input.c_str(), fatal ? "fatal: " : "", message.text.c_str());
    return;
  }
  const std::string file = where->file != nullptr ? Narrow(where->file) : input;
  std::string text = Narrow(where->text);
  if (where->entity != where->file) {
    text += " (in %" + Narrow(where->entity) + "; line " + std::to_string(where->line) + ", column " +
            std::to_string(where->column) + ")";
  }
  std::fprintf(
      stderr, "%s:%u:%u: %s%s\n", file.c_str(), static_cast<unsigned>(where->file ? where->fileLine : where->line),
      static_cast<unsigned>(where->file ? where->fileColumn : where->column), fatal ? "fatal: " : "", text.c_str());
}

// The command's run, whose status main returns once standard output is
// known to have taken what it printed.
int Run(int argc, char** argv) {
  vx::CommandArguments arguments;
  if (const auto done = vx::ReadCommandLine(argc, argv, kSyntax, arguments)) return *done;
  std::vector<std::string> catalogs;
  for (const auto& option : arguments.options) catalogs.push_back(option.second);
  const std::vector<std::string>& operands = arguments.operands;
  const std::string in = operands[0];
  // A catalog named on the command line is part of the command: one that
  // cannot be read is a usage error.
  for (const std::string& catalog : catalogs) {
    if (const std::string report = vx::InputProblemReport("dtd2evt", catalog); !report.empty()) {
      std::fputs(report.c_str(), stderr);
      return 2;
    }
  }
  std::string report = vx::InputProblemReport("dtd2evt", in);
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  vx::JoinedCatalog joined("dtd2evt");
  std::string catalogOption = "-I " + DefaultCatalog();
  if (!catalogs.empty()) {
    if (report = joined.Option(catalogs, catalogOption); !report.empty()) {
      std::fputs(report.c_str(), stderr);
      return 1;
    }
  }

  // Every catalog that the look-ups read, read now and kept for the run: the
  // output may be none of them, and those that are named but not read are
  // said once.
  const std::string entityManager = vx::BesideCommand(DTD2EVT_ENTITY_MANAGER_LIBRARY);
  vx::CatalogChain chain;
  if (report = chain.Walk(entityManager, catalogOption); !report.empty()) {
    std::fprintf(stderr, "dtd2evt: %s\n", report.c_str());
    return 2;
  }
  std::string notRead;
  for (const vx::ChainFile& file : chain.NotRead()) {
    const char* reason = file.tooDeep ? "catalogs nest at most 32 deep" : std::strerror(file.error);
    const bool ownCatalog = file.namedIn.empty() || (catalogs.size() > 1 && "-I " + file.namedIn == catalogOption);
    if (ownCatalog && !catalogs.empty()) {
      std::fprintf(stderr, "dtd2evt: %s: %s\n", file.path.c_str(), reason);
      return 2;
    }
    // Without the system's catalog there is no catalog.
    if (ownCatalog && file.error == ENOENT) continue;
    notRead += "dtd2evt: " + (ownCatalog ? file.path : file.namedIn + ": the catalog " + file.path + " is not read") +
               ": " + reason + "\n";
  }

  // A file that cannot be used stops the command before the run, in one line.
  std::vector<std::string> named = catalogs;
  named.push_back(in);
  named.insert(named.end(), chain.Catalogs().begin(), chain.Catalogs().end());
  vx::CommandOutput output;
  report = vx::StandardOutputInputReport("dtd2evt", named);
  if (report.empty()) report = output.Begin("dtd2evt", operands[1], named);
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  std::fputs(notRead.c_str(), stderr);

  vx::FilterHostSettings settings;
  settings.environmentLibrary = vx::BesideCommand(DTD2EVT_ENVIRONMENT_LIBRARY);
  settings.entityManagerLibrary = entityManager;
  settings.parserLibrary = vx::BesideCommand(DTD2EVT_PARSER_LIBRARY);
  settings.inputPath = in;
  settings.outputPath = output.StreamPath();
  settings.outputName = output.StreamName();
  settings.outputOptions = "-B";
  settings.entityOptions = catalogOption;
  settings.answerUnopenedEntities = true;
  settings.relativeToReadingFirst = true;
  // A binary event file has no record for a short reference mapping.
  settings.unstoredCodes = {vx::EventCode::ShortrefMapping};

  int exitStatus = notRead.empty() ? 0 : 1;
  bool fatal = false;
  vx::MessageLimit limit;
  settings.sink = [&](const vx::HostMessage& message) {
    exitStatus = 1;
    const bool stops = message.code == vx::EventCode::FatalErrorMessage;
    fatal = fatal || stops;
    if (!limit.Take(stops)) return;
    if (message.code == 0) {
      std::fprintf(stderr, "dtd2evt: %s\n", message.text.c_str());
    } else {
      PrintMessage(message, in);
    }
  };

  const vx::FilterHostResult result = vx::RunFilterHost(settings);
  std::fputs(limit.Summary("dtd2evt", in).c_str(), stderr);
  if (!result.loaded) return 2;
  // An entity that standard output writes to.
  if (report = vx::StandardOutputInputReport("dtd2evt", result.inputsRead); !report.empty()) {
    output.Drop();
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  if (!result.completed) {
    // A failed write has said why the run stopped.
    if (!result.outputFailed) std::fprintf(stderr, "dtd2evt: %s: the parser did not finish\n", in.c_str());
    return 1;
  }
  // A documented limit of the event file, said once: the rest is stored.
  if (result.unstoredWrites != 0) {
    std::fprintf(stderr,
                 "dtd2evt: %s: %llu short reference mapping%s not stored"
                 " (a binary event file has no record for them)\n",
                 in.c_str(), static_cast<unsigned long long>(result.unstoredWrites),
                 result.unstoredWrites == 1 ? " is" : "s are");
  }
  // The parser's errors and warnings, and entities read as empty, leave the
  // events of a whole parse, which are kept with the exit status 1. A fatal
  // message (the parse stopped), or a failure of the host's own, leaves no
  // output.
  if (fatal || !result.outputWhole || result.failures.size() != result.unopenedEntities) return 1;
  std::vector<std::string> read = result.inputsRead;
  read.insert(read.end(), chain.Catalogs().begin(), chain.Catalogs().end());
  if (report = output.Keep(read); !report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  vx::PrepareStandardStreams();
  return vx::FinishStandardOutput("dtd2evt", Run(argc, argv));
}
