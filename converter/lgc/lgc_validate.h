// The rules a loaded file must meet before any stage reads through it: every
// offset, range and id points inside its section, and nothing in it can make
// the element engine loop or overrun its fixed tables.
#pragma once

#include <cstdint>

#include "converter/lgc/lgc_descriptor.h"

namespace sg2prs::lgc {

// True when the descriptor's sections meet every rule; the loader refuses the
// file (302) otherwise.
bool ValidateLgcDescriptor(const LgcDescriptor& descriptor);

// The first id from 2 up whose name does not begin with a digit (never past
// the element count). Names must have been validated.
uint16_t ScanFirstRealElement(const LgcDescriptor& descriptor);

// Sets FirstRealElement and DefaultElement of a validated descriptor.
void DeriveLgcFields(LgcDescriptor& descriptor);

}  // namespace sg2prs::lgc
