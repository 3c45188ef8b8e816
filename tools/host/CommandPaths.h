#pragma once
// The paths of the host commands: the filter libraries beside the command,
// and the check made on the files a user names before a run, so that a file
// that cannot be used is reported once, with its reason, instead of as the
// stream requests that fail later in the run.

#include <string>

namespace vx {

// `relative` to the directory of the running command (the build puts the
// libraries at a fixed place beside the executables).
std::string BesideCommand(const char* relative);

// "PROGRAM: PATH: REASON\n" for the first of a command's input and output
// that cannot be used ("No such file or directory", "Is a directory", ...;
// the output is not checked when the input fails); empty when both can. An
// output file that did not exist is created empty by the check.
std::string FileProblemReport(const std::string& program, const std::string& input,
                              const std::string& output);

}  // namespace vx
