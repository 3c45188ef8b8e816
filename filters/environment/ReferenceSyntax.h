#pragma once
// The default concrete syntax: ISO 8879's reference delimiter set, reserved
// names and quantities, the identity code table, and this library's class
// and fold tables. The ENVPTR service points to this one record.

#include "ConcreteSyntax.h"

namespace vx::env {

extern const ConcreteSyntax kDefaultConcreteSyntax;

}  // namespace vx::env
