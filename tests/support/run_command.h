// Runs a command through the shell for tests of the host commands, with
// standard error and standard output captured together.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct CommandResult {
  int Exit;             // -1 when the command could not be run or did not exit
  std::string Printed;  // standard error and standard output, as they came
};

inline CommandResult RunCommand(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string printed;
  char buffer[512];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, got);
  const int status = ::pclose(pipe);
  return {status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

// A shell word that stands for `text` as it is (no quote inside).
inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs `script` through the shell, given up after a minute: a run that hangs
// fails (exit 124) instead of holding the test for ever.
inline CommandResult RunUnderTimeout(const std::string& script) {
  return RunCommand("timeout -k 5 60 sh -c " + Quoted(script));
}

}  // namespace testing_support
