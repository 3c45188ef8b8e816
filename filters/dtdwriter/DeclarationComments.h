#pragma once
// The comments of one declaration, copied from its collector when the
// declaration ends: the title comment (or the first non-empty line) and every
// comment line in order.

#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd {

struct DeclarationComments {
  OwnedString title;
  StringList lines;
};

}  // namespace vx::dtd
