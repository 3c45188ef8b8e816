#pragma once
// The writer's exports, as hosts have them. A host takes them from the loaded
// library by name (the DTD parser exports the same names); code linked with
// the writer's objects may call them directly.

#include "vx/vxparser.h"
