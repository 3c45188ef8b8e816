// The library's one export.
#pragma once

extern "C" {

// Converts the SGML document at `document` into the tagged-text file at
// `output`, with the compiled DTD at `lgc` and the conversion rules at
// `mapping`. 0 on success, else the status that stopped the conversion.
//
// One conversion runs at a time in a process: a call made while another
// thread's conversion is under way waits for it to end, and then gets its
// own whole result. Calls never run side by side, so more threads convert
// no faster. The call is not re-entrant.
__attribute__((visibility("default"))) int SGMLToPressling(const char* document, const char* lgc, const char* mapping,
                                                           const char* output);
}
