#pragma once
// The command line of a host command: options, each alone or with the word
// after it as its value, and operands, in any order; "--" ends the options,
// so that a file name after it may begin with "-". "-h" and "--help" ask for
// the help, "--version" for the version. Any other word that begins with "-"
// is refused, so that a misspelled option never becomes a file name.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

struct CommandSyntax {
  const char* program;  // "dtd2evt"
  const char* usage;    // the usage line, "usage: ...\n"
  // What follows the usage line in the help: what the command does, every
  // option, and the exit statuses.
  const char* help;
  std::vector<std::string> valueOptions;  // the options that take a value ("-c")
  std::size_t operands;                   // how many operands a run takes
};

struct CommandArguments {
  std::vector<std::pair<std::string, std::string>> options;  // each option given, with its value, in order
  std::vector<std::string> operands;
};

// Reads the command line into `arguments`. Nothing to return when the
// command is to run. Else the exit status, after what was printed: on
// standard output the usage line and the help for the help, or "PROGRAM
// VERSION" for the version (0); on standard error "PROGRAM: unknown option -x"
// or "PROGRAM: option -c needs a value" and the usage line, or the usage line
// alone for a wrong number of operands (2).
std::optional<int> ReadCommandLine(int argc, char** argv, const CommandSyntax& syntax, CommandArguments& arguments);

}  // namespace vx
