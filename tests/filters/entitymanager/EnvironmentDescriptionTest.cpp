// Descriptions through the environment library itself, loaded as a host
// loads it.

#include <gtest/gtest.h>

#include <string>

#include "BinaryOutputStream.h"
#include "EntityManagerEnvironment.h"
#include "FilterLibrary.h"
#include "MessageObject.h"
#include "OwnedString.h"
#include "ServiceIds.h"
#include "StreamTestSupport.h"
#include "TextInputStream.h"

namespace vx::test {
namespace {

// Each test gets the environment library and a counted reference to its global context, released
// in TearDown.
class EnvironmentDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(VX_ENVIRONMENT_LIBRARY)) << library_.Error();
    auto* getContext = library_.Symbol<void*() noexcept>("vxEnvGetGlobalContext");
    ASSERT_NE(getContext, nullptr);
    context_ = static_cast<MessageObject*>(getContext());
    ASSERT_NE(context_, nullptr);
  }
  // Everything that points into the library is let go before it unloads.
  void TearDown() override {
    // Cleared first, so the slot's reference is dropped even when a test stops before clearing it.
    SetEntityManagerEnvironment(nullptr);
    if (context_ != nullptr) context_->Release();
  }

  FilterLibrary library_;
  MessageObject* context_ = nullptr;
  testing_support::ScratchDirectory dir_;
};

TEST_F(EnvironmentDescriptionTest, NumericReferencesInThePathAreDecoded) {
  // The starting counts let the test check that the slot adds exactly one context reference and
  // that the opens leave both counts as they found them.
  const uint32_t contextCount = context_->refCount;
  // The query returns a counted reference; releasing it at the end takes the count one below
  // formatCount.
  MessageObject* format = QueryService(context_, service_ids::kPathNameFormatId);
  ASSERT_NE(format, nullptr);
  const uint32_t formatCount = format->refCount;

  SetEntityManagerEnvironment(context_);
  EXPECT_EQ(context_->refCount, contextCount + 1);
  // The name holds the numeric reference &#38;, which the description decodes to '&', giving the
  // directory's "a&b.txt".
  const std::string path = dir_.Write("a&#38;b.txt", "A");
  TextInputStream in;
  ASSERT_EQ(in.Open(path.c_str()), 1);
  BinaryOutputStream out;
  ASSERT_EQ(out.Open((dir_ / "c&#38;d.evt").c_str()), 1);
  // Each open gave back the references it took.
  EXPECT_EQ(context_->refCount, contextCount + 1);
  EXPECT_EQ(format->refCount, formatCount);

  OwnedString description;
  EXPECT_EQ(in.Describe(&description), 1);
  const std::string decoded = dir_ / "a&b.txt";
  EXPECT_TRUE(std::u16string(description.Data(), description.Length()) ==
              std::u16string(decoded.begin(), decoded.end()));
  EXPECT_EQ(out.Describe(&description), 1);
  const std::string decodedOut = dir_ / "c&d.evt";
  EXPECT_TRUE(std::u16string(description.Data(), description.Length()) ==
              std::u16string(decodedOut.begin(), decodedOut.end()));

  // Replaced and cleared, the slot holds nothing more.
  SetEntityManagerEnvironment(nullptr);
  EXPECT_EQ(context_->refCount, contextCount);
  // With the slot empty, Describe answers 0 and leaves the description empty.
  TextInputStream bare;
  ASSERT_EQ(bare.Open(path.c_str()), 1);
  EXPECT_EQ(bare.Describe(&description), 0);
  EXPECT_EQ(description.Length(), 0);
  format->Release();
  EXPECT_EQ(format->refCount, formatCount - 1);
}

}  // namespace
}  // namespace vx::test
