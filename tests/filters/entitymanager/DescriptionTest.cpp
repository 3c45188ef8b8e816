#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Allocation.h"
#include "BinaryInputStream.h"
#include "BinaryOutputStream.h"
#include "EntityManagerEnvironment.h"
#include "MessageObject.h"
#include "OwnedString.h"
#include "ServiceIds.h"
#include "ServiceObject.h"
#include "StreamDescription.h"
#include "StreamTestSupport.h"
#include "TextInputStream.h"
#include "TextOutputStream.h"

namespace vx::test {
namespace {

// A path format that stores each unit as one byte and reads each byte back
// as one unit, writing nothing at or past the capacity it is given.
struct ByteFormat {
  // Sizes saturate at 65,535, as the format contract asks.
  static uint16_t Saturated(uint32_t bytes) { return static_cast<uint16_t>(bytes < 65535 ? bytes : 65535); }

  static uint16_t Encode(const Format*, void* text, uint16_t length, uint16_t capacityBytes) {
    auto* units = static_cast<char16_t*>(text);
    auto* bytes = static_cast<unsigned char*>(text);
    uint16_t n = length < capacityBytes ? length : static_cast<uint16_t>(capacityBytes - 1);
    for (uint16_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(units[i]);
    bytes[n] = 0;
    return n;
  }
  static uint16_t Decode(const Format*, void* text, uint16_t length, uint16_t capacityBytes) {
    auto* units = static_cast<char16_t*>(text);
    auto* bytes = static_cast<unsigned char*>(text);
    uint16_t n = length;
    if (2u * n + 2 > capacityBytes) n = static_cast<uint16_t>(capacityBytes / 2 - 1);
    units[n] = 0;
    for (uint16_t i = n; i-- > 0;) units[i] = bytes[i];
    return n;
  }
  static uint16_t EncodedSize(const Format*, uint16_t* bytes, const void*, uint16_t length) {
    return *bytes = Saturated(length + 1u);
  }
  static uint16_t DecodedSize(const Format*, uint16_t* bytes, const void*, uint16_t length) {
    return *bytes = Saturated(2u * length + 2);
  }
  static uint16_t Length(const Format*, const void* text) {
    return static_cast<uint16_t>(std::strlen(static_cast<const char*>(text)));
  }
  static uint16_t ByteSize(const Format*, const void*, uint16_t length) { return Saturated(length + 1u); }
  static constexpr Format kTable = {Encode, Decode, EncodedSize, DecodedSize, Length, ByteSize};
};

// An environment that answers the path-name format and nothing else, or
// nothing at all; it lives on the test's stack, so it has no owner.
class FakeEnvironment : public MessageObject {
 public:
  explicit FakeEnvironment(bool hasPathFormat)
      : MessageObject(nullptr), format_(ByteFormat::kTable), hasPathFormat_(hasPathFormat) {}

  int32_t HandleMessage(uint16_t message, const uintptr_t* args, uint32_t argCount) override {
    if (message != 1 || argCount < 3) return 0;
    auto** result = reinterpret_cast<MessageObject**>(args[0]);
    const char* id = reinterpret_cast<const char*>(args[1]);
    *result = nullptr;
    if (!hasPathFormat_ || std::strcmp(id, service_ids::kPathNameFormatId) != 0) return 0;
    format_.AddRef();
    *result = &format_;
    return 1;
  }

  ServiceObject<Format> format_;

 private:
  bool hasPathFormat_;
};

std::u16string Describe(InputStream& stream, int32_t expected) {
  OwnedString target;
  EXPECT_EQ(stream.Describe(&target), expected);
  return std::u16string(target.Data(), target.Length());
}

std::u16string Describe(OutputStream& stream, int32_t expected) {
  OwnedString target;
  EXPECT_EQ(stream.Describe(&target), expected);
  return std::u16string(target.Data(), target.Length());
}

std::u16string Widened(const std::string& path) { return std::u16string(path.begin(), path.end()); }

class DescriptionTest : public ::testing::Test {
 protected:
  // The slot is cleared while the environments still exist.
  void TearDown() override { SetEntityManagerEnvironment(nullptr); }
  testing_support::ScratchDirectory dir_;
  FakeEnvironment environment_{true};
  FakeEnvironment noFormat_{false};
};

TEST_F(DescriptionTest, EveryStreamDescribesItsPathThroughTheFormat) {
  FakeEnvironment& environment = environment_;
  ASSERT_TRUE(environment.format_.TableInPlace());
  SetEntityManagerEnvironment(&environment);
  EXPECT_EQ(environment.refCount, 2u);

  const std::string in = dir_ / "in.txt", out = dir_ / "out.evt";
  WriteBytes(in, {'A'});
  TextInputStream textIn;
  ASSERT_EQ(textIn.Open(in.c_str()), 1);
  EXPECT_TRUE(Describe(textIn, 1) == Widened(in));
  BinaryOutputStream binaryOut;
  ASSERT_EQ(binaryOut.Open(out.c_str()), 1);
  EXPECT_TRUE(Describe(binaryOut, 1) == Widened(out));
  BinaryInputStream binaryIn;
  ASSERT_EQ(binaryIn.Open(in.c_str()), 1);
  EXPECT_TRUE(Describe(binaryIn, 1) == Widened(in));
  TextOutputStream textOut;
  ASSERT_EQ(textOut.Open(out.c_str()), 1);
  EXPECT_TRUE(Describe(textOut, 1) == Widened(out));

  // Each open gave back what it took.
  EXPECT_EQ(environment.refCount, 2u);
  EXPECT_EQ(environment.format_.refCount, 1u);

  // A target with no room, or none at all, is left empty.
  OwnedString target(nullptr, u"old");
  FailNthAllocation(1);
  EXPECT_EQ(textIn.Describe(&target), 0);
  EXPECT_EQ(target.Length(), 0);
  EXPECT_EQ(textIn.Describe(nullptr), 0);
}

TEST_F(DescriptionTest, NoDescriptionWithoutEnvironmentOrFormat) {
  const std::string path = dir_ / "in.txt";
  WriteBytes(path, {'A'});
  {
    TextInputStream stream;
    ASSERT_EQ(stream.Open(path.c_str()), 1);
    EXPECT_TRUE(Describe(stream, 0).empty());
  }
  SetEntityManagerEnvironment(&noFormat_);
  {
    BinaryInputStream stream;
    ASSERT_EQ(stream.Open(path.c_str()), 1);
    EXPECT_TRUE(Describe(stream, 0).empty());
  }
  EXPECT_EQ(noFormat_.refCount, 2u);

  // A path longer than a string holds gives no description (the kernel
  // refuses such a path to an open, so it is stored directly).
  SetEntityManagerEnvironment(&environment_);
  OwnedString description;
  StoreDescription(description, std::string(kMaxContentUnits + 1, 'a').c_str());
  EXPECT_EQ(description.Length(), 0);
  StoreDescription(description, std::string(kMaxContentUnits, 'a').c_str());
  EXPECT_EQ(description.Length(), kMaxContentUnits);
}

TEST_F(DescriptionTest, EnvironmentSlotCounts) {
  FakeEnvironment& first = environment_;
  FakeEnvironment& second = noFormat_;
  EXPECT_EQ(GetEntityManagerEnvironment(), nullptr);
  SetEntityManagerEnvironment(&first);
  EXPECT_EQ(first.refCount, 2u);
  SetEntityManagerEnvironment(&first);  // the same again: still one reference kept
  EXPECT_EQ(first.refCount, 2u);
  MessageObject* got = GetEntityManagerEnvironment();
  EXPECT_EQ(got, &first);
  EXPECT_EQ(first.refCount, 3u);
  got->Release();
  SetEntityManagerEnvironment(&second);
  EXPECT_EQ(first.refCount, 1u);
  EXPECT_EQ(second.refCount, 2u);
  SetEntityManagerEnvironment(nullptr);
  EXPECT_EQ(second.refCount, 1u);
  EXPECT_EQ(GetEntityManagerEnvironment(), nullptr);
}

}  // namespace
}  // namespace vx::test
