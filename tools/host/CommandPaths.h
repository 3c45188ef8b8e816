#pragma once
// Checks that the host commands make on the files a user names before a run,
// so that a file that cannot be used is reported once, with its reason,
// instead of as the stream requests that fail later in the run.

#include <string>

namespace vx {

// Why `path` cannot be read as an input file ("No such file or directory",
// "Is a directory", ...); empty when it can.
std::string InputFileProblem(const std::string& path);

// Why `path` cannot be written as an output file; empty when it can. A file
// that did not exist is created empty by the check.
std::string OutputFileProblem(const std::string& path);

}  // namespace vx
