/*
 * Sorts argv into options with their values and operands, or stops with the help, the version or a
 * refusal.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace vx {
namespace {

int Refuse(const CommandSyntax& syntax, const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", syntax.program, problem.c_str());
  std::fputs(syntax.usage, stderr);
  return 2;
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char** argv, const CommandSyntax& syntax, CommandArguments& arguments) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Every word after "--", and an empty word, is an operand, even one that begins with "-".
    if (optionsEnded || word.empty() || word[0] != '-') {
      arguments.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      std::printf("%s%s", syntax.usage, syntax.help);
      return 0;
    }
    if (word == "--version") {
      std::printf("%s %s\n", syntax.program, VX_VERSION);
      return 0;
    }
    if (std::find(syntax.valueOptions.begin(), syntax.valueOptions.end(), word) == syntax.valueOptions.end())
      return Refuse(syntax, "unknown option " + word);
    if (i + 1 == argc) return Refuse(syntax, "option " + word + " needs a value");
    // The next word is taken as the value as it stands, so "-c -x" gives -c the value "-x".
    arguments.options.emplace_back(word, argv[++i]);
  }
  // Operands are counted only after every word has been read. A "-h" anywhere has already returned
  // 0, and a wrong count prints the usage line alone.
  if (arguments.operands.size() != syntax.operands) return Refuse(syntax, "");
  return std::nullopt;
}

}  // namespace vx
