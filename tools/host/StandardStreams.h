#pragma once
// A host command's standard streams, made safe before it opens a file:
// - a standard descriptor that the command was started without is held open
//   on /dev/null, so that no file of the command takes its number and gets
//   its messages or its text;
// - writes to a pipe or FIFO whose reader has gone away fail with EPIPE,
//   which the command reports with the file's name and a failure status,
//   instead of ending the process by SIGPIPE without a word.

namespace vx {

// Call once, first thing.
void PrepareStandardStreams();

}  // namespace vx
