// What the precompiled header of the test executables holds: headers that
// most tests include and that seldom change. Project headers stay out, so
// that an edit of one rebuilds only the tests that include it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_seed.h"
