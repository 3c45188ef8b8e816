// The concrete syntax the parser gets in a real run: the environment library
// is loaded as a host loads it and asked for its ENVPTR service. Loaded once
// per test process and kept until it ends.
#pragma once

#include "ConcreteSyntax.h"

namespace vx::sgml {

// Null (with a test failure recorded) when the library cannot be loaded.
const ConcreteSyntax* DefaultSyntax();

}  // namespace vx::sgml
