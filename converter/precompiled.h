// The standard headers that the converter's stages include, precompiled once
// per build tree (VX_CONVERTER_PCH) for every stage and for the shipped
// library: parsing them was most of the time spent compiling a stage's file.
// Only standard headers belong here. A header of the system would reach every
// stage past the arrows that the stages' libraries hold, and one of POSIX
// past the platform layer.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
