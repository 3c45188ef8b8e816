#pragma once
// A stream's description: the path it was opened on, held in the
// environment's operating-system path-name format, so that numeric character
// references in the path ("&#38;") become the characters they name.

#include <cstdint>

#include "OwnedString.h"
#include "TextString.h"

namespace vx {

// Sets `description` to `path` as the entity manager's environment decodes
// it; empty without an environment or its path-name format, or when the path
// does not fit in a string.
void StoreDescription(OwnedString& description, const char* path);

// Copies `description` into `target`: 1 when a non-empty description was
// copied; otherwise (nothing to copy, or no room in `target`) empties
// `target` and answers 0.
int32_t DescribeInto(const OwnedString& description, TextString* target);

// The answer of a stream with no description: `target` emptied, 0.
int32_t DescribeNothing(TextString* target);

}  // namespace vx
