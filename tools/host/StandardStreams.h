#pragma once
// A host command's standard streams, made safe before it opens a file:
// - a standard descriptor that the command was started without is held open
//   on /dev/null, so that no file of the command takes its number and gets
//   its messages or its text;
// - writes to a pipe or FIFO whose reader has gone away fail with EPIPE,
//   which the command reports with the file's name and a failure status,
//   instead of ending the process by SIGPIPE without a word;
// - what the command printed on standard output (its status line, its help)
//   is checked at the end: a write there that failed, to a full disk or a
//   reader that went away, is named and fails the run, never exit 0;
// - standard output that is one of the command's input files is refused, as
//   cat refuses it: what the command prints there would go into its input.

#include <string>
#include <vector>

namespace vx {

// Call once, first thing.
void PrepareStandardStreams();

// The exit status of a run that ends with `status`: standard output is
// flushed, and when a write to it failed in a run that had succeeded,
// "PROGRAM: standard output: REASON" goes to standard error and the status
// becomes 1.
int FinishStandardOutput(const char* program, int status);

// "PROGRAM: INPUT: input file is output file\n" for the first of `inputs`
// that is the regular file standard output writes to; empty when none is (a
// terminal, a pipe or a device is no such file).
std::string StandardOutputInputReport(const char* program, const std::vector<std::string>& inputs);

}  // namespace vx
