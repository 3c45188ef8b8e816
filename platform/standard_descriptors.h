// A process started with standard input, output or error closed (`2>&-`)
// gives the first file it opens that number, and what it then writes to
// standard error lands in that file, its output say. Holding each closed one
// open on /dev/null first keeps the numbers taken, so that those writes go
// nowhere, as they would under `2>/dev/null`.
#pragma once

namespace platform {

// Call before the process opens a file of its own.
void HoldStandardDescriptors();

}  // namespace platform
