// The library's one export.
#pragma once

extern "C" {

// Converts the SGML document at `document` into the tagged-text file at
// `output`, with the compiled DTD at `lgc` and the conversion rules at
// `mapping`. 0 on success, else the status that stopped the conversion.
__attribute__((visibility("default"))) int SGMLToPressling(const char* document, const char* lgc,
                                                           const char* mapping, const char* output);
}
