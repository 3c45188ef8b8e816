// The list of attributes whose values carry over between elements (default
// kind 2), which the output stage's attribute lists keep.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

// 0, or 2 when the list cannot be made: the values it carries over would be
// lost, so the conversion fails.
Status BuildCurrentAttributeList();

}  // namespace sg2prs
