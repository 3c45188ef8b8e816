#pragma once
// Marks a library's exported C functions. Everything else is compiled hidden;
// the library's version script lists the same names.
#define VX_EXPORT extern "C" __attribute__((visibility("default")))
