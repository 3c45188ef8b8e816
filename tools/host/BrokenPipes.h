#pragma once
// A host command's writes to a pipe or FIFO whose reader has gone away fail
// with EPIPE, which the command reports with the file's name and a failure
// status, instead of ending the process by SIGPIPE without a word.

namespace vx {

// Call once, before the first write.
void ReportBrokenPipes();

}  // namespace vx
