// sg2prs [-h] [--] DOC LGC MAP OUT: converts one SGML document through
// libsg2prs7.so and prints the status. Exit 0 when converted, 1 for any other
// status, 2 for bad usage or a library that does not load.
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "CommandPaths.h"
#include "FilterLibrary.h"
#include "StandardStreams.h"

namespace {

using ConvertFunction = int(const char*, const char*, const char*, const char*);

struct StatusText {
  int Status;
  const char* Text;
};

constexpr StatusText kStatusTexts[] = {
    {0, "converted"},
    {2, "out of memory, or an LGC file whose content models lead nowhere"},
    {13, "cannot open the document or create the output"},
    {14, "cannot write the output"},
    {36, "LGC or mapping file not loaded, or no document instance"},
    {43, "elements nested too deeply"},
    {-1, "table scratch file failed"},
};

const char* TextOf(int status) {
  for (const StatusText& entry : kStatusTexts)
    if (entry.Status == status) return entry.Text;
  return "conversion stopped";
}

const vx::CommandSyntax kSyntax = {
    "sg2prs",
    "usage: sg2prs [-h] [--] DOC LGC MAP OUT\n",
    "Converts the SGML document DOC, with the compiled DTD LGC and the mapping file\n"
    "MAP, into the Pressling tagged text OUT, and prints the status.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          end the options: a file name after it may begin with \"-\"\n"
    "Exit status: 0 converted; 1 any other status of the conversion; 2 bad usage,\n"
    "or the library does not load.\n",
    {},
    4,
};

// The command's run, whose status main returns once standard output is
// known to have taken what it printed.
int Run(int argc, char** argv) {
  vx::CommandArguments arguments;
  if (const auto done = vx::ReadCommandLine(argc, argv, kSyntax, arguments)) return *done;
  const auto& files = arguments.operands;
  // The status line must not go into the document, the LGC or the mapping file.
  if (const std::string report = vx::StandardOutputInputReport("sg2prs", {files[0], files[1], files[2]});
      !report.empty()) {
    std::fputs(report.c_str(), stderr);
    return 1;
  }
  vx::FilterLibrary library;
  if (!library.Open(vx::BesideCommand(SG2PRS_LIBRARY))) {
    std::fprintf(stderr, "sg2prs: %s\n", library.Error().c_str());
    return 2;
  }
  auto* convert = library.Symbol<ConvertFunction>("SGMLToPressling");
  if (!convert) {
    std::fprintf(stderr, "sg2prs: %s\n", library.Error().c_str());
    return 2;
  }
  const int status = convert(files[0].c_str(), files[1].c_str(), files[2].c_str(), files[3].c_str());
  std::fflush(stderr);
  std::printf("status %d: %s\n", status, TextOf(status));
  return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vx::PrepareStandardStreams();
  return vx::FinishStandardOutput("sg2prs", Run(argc, argv));
}
