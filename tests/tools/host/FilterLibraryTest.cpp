// Loading, symbol lookup and ownership of the host's library handle. Loading
// filter libraries proper is tested with the foundation's fixture libraries.

#include <gtest/gtest.h>

#include <utility>

#include "FilterLibrary.h"

namespace vx {
namespace {

using CosFn = double(double);

// A missing path makes Open fail and leaves the library closed. The loader's error text names the
// file, and Symbol on a closed library gives null.
TEST(FilterLibrary, MissingFileFailsWithTheLoaderText) {
  FilterLibrary library;
  EXPECT_FALSE(library.Open("/nonexistent/libnothing.so"));
  EXPECT_FALSE(library.IsOpen());
  EXPECT_NE(library.Error().find("libnothing.so"), std::string::npos) << library.Error();
  EXPECT_EQ(library.Symbol<CosFn>("cos"), nullptr);
}

TEST(FilterLibrary, SymbolsComeFromTheHandle) {
  FilterLibrary library;
  // libm.so.6 is the C math library's soname, so the loader finds it through its usual search
  // paths.
  ASSERT_TRUE(library.Open("libm.so.6")) << library.Error();
  CosFn* cosine = library.Symbol<CosFn>("cos");
  ASSERT_NE(cosine, nullptr) << library.Error();
  // cos(0.0) is exactly 1.0, so calling the returned pointer shows it resolved the real function.
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  // An unknown name gives null and leaves a non-empty Error.
  EXPECT_EQ(library.Symbol<CosFn>("no_such_function_here"), nullptr);
  EXPECT_FALSE(library.Error().empty());
}

TEST(FilterLibrary, MoveTransfersTheHandle) {
  FilterLibrary first;
  ASSERT_TRUE(first.Open("libm.so.6")) << first.Error();
  // The moved-from object reports closed, so only one object owns the handle; the move assignment
  // below is checked the same way.
  FilterLibrary second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  ASSERT_TRUE(second.IsOpen());
  FilterLibrary third;
  third = std::move(second);
  EXPECT_FALSE(second.IsOpen());
  // After two moves the handle still resolves symbols.
  EXPECT_NE(third.Symbol<CosFn>("cos"), nullptr);
}

}  // namespace
}  // namespace vx
