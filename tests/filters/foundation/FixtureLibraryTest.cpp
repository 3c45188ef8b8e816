// Two copies of one filter library loaded side by side: each keeps its own
// owner and its own statics, and an object released here is deleted by the
// library that made it.

#include <gtest/gtest.h>

#include "DefaultOwner.h"
#include "FilterLibrary.h"

namespace vx {
namespace {

using CreateFn = MessageObject*() noexcept;
using OwnerFn = MessageObject*() noexcept;
using CountFn = int() noexcept;

struct Fixture {
  explicit Fixture(const char* path) {
    EXPECT_TRUE(library.Open(path)) << library.Error();
    create = library.Symbol<CreateFn>("vxFixtureCreate");
    owner = library.Symbol<OwnerFn>("vxFixtureOwner");
    made = library.Symbol<CountFn>("vxFixtureMade");
    live = library.Symbol<CountFn>("vxFixtureLive");
  }
  bool Complete() const { return create && owner && made && live; }

  FilterLibrary library;
  CreateFn* create = nullptr;
  OwnerFn* owner = nullptr;
  CountFn* made = nullptr;
  CountFn* live = nullptr;
};

TEST(FixtureLibraries, SameNamesResolvePerHandle) {
  Fixture a(VX_FIXTURE_A);
  Fixture b(VX_FIXTURE_B);
  ASSERT_TRUE(a.Complete() && b.Complete());
  EXPECT_NE(a.create, b.create);
  EXPECT_NE(a.owner(), b.owner());
  EXPECT_NE(a.owner(), LibraryOwner());
  EXPECT_NE(b.owner(), LibraryOwner());
}

TEST(FixtureLibraries, ObjectIsOwnedAndDeletedByItsLibrary) {
  Fixture a(VX_FIXTURE_A);
  Fixture b(VX_FIXTURE_B);
  ASSERT_TRUE(a.Complete() && b.Complete());
  MessageObject* ownerA = a.owner();
  const std::uint32_t ownerCount = ownerA->refCount;
  const std::uint32_t otherCount = b.owner()->refCount;
  const std::uint32_t ourCount = LibraryOwner()->refCount;

  MessageObject* object = a.create();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->owner, ownerA);
  EXPECT_EQ(object->refCount, 1u);
  EXPECT_EQ(ownerA->refCount, ownerCount + 1);
  EXPECT_EQ(a.live(), 1);
  EXPECT_EQ(b.live(), 0);

  object->AddRef();
  object->Release();
  EXPECT_EQ(a.live(), 1);
  object->Release();  // the test's inline release reaches A's owner
  EXPECT_EQ(a.live(), 0);
  EXPECT_EQ(ownerA->refCount, ownerCount);
  EXPECT_EQ(b.owner()->refCount, otherCount);
  EXPECT_EQ(LibraryOwner()->refCount, ourCount);
}

TEST(FixtureLibraries, ReopenStartsAfresh) {
  {
    Fixture a(VX_FIXTURE_A);
    ASSERT_TRUE(a.Complete());
    a.create()->Release();
    a.create()->Release();
    EXPECT_EQ(a.made(), 2);
  }
  Fixture again(VX_FIXTURE_A);
  ASSERT_TRUE(again.Complete());
  EXPECT_EQ(again.made(), 0);  // the library was unloaded: nothing kept it
}

}  // namespace
}  // namespace vx
