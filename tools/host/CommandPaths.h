#pragma once
// The paths of the host commands: the filter libraries beside the command,
// and the check made on the files a user names for reading before a run, so
// that a file that cannot be used is reported once, with its reason, instead
// of as the stream requests that fail later in the run.

#include <string>

namespace vx {

// `relative` to the directory of the running command (the build puts the
// libraries at a fixed place beside the executables).
std::string BesideCommand(const char* relative);

// "PROGRAM: PATH: REASON\n" for a file the command reads that cannot be
// read ("No such file or directory", "Is a directory", ...); empty when it
// can.
std::string InputProblemReport(const std::string& program, const std::string& input);

}  // namespace vx
