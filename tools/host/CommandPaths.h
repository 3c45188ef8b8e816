#pragma once
// The check that the host commands make on the files a user names before a
// run, so that a file that cannot be used is reported once, with its
// reason, instead of as the stream requests that fail later in the run.

#include <string>

namespace vx {

// "PROGRAM: PATH: REASON\n" for the first of a command's input and output
// that cannot be used ("No such file or directory", "Is a directory", ...;
// the output is not checked when the input fails); empty when both can. An
// output file that did not exist is created empty by the check.
std::string FileProblemReport(const std::string& program, const std::string& input,
                              const std::string& output);

}  // namespace vx
