// Counting, ownership and message sending of message objects.

#include <gtest/gtest.h>

#include <vector>

#include "DefaultOwner.h"
#include "OwnedString.h"
#include "ServiceObject.h"
#include "StringTestSupport.h"

namespace vx {
namespace {

// Sets the flag it was given when destroyed, so a test can see whether a Release actually deleted
// it.
class Tracked : public MessageObject {
 public:
  Tracked(MessageObject* ownedBy, bool* deleted) : MessageObject(ownedBy), deleted_(deleted) {}
  ~Tracked() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// Records what it is sent and answers with a configured result, writing into
// a result pointer in the first slot when asked to.
class Receiver : public MessageObject {
 public:
  // Built with no owner, so a count falling to zero does not delete it and it can live on the
  // stack.
  Receiver() : MessageObject(nullptr) {}
  std::int32_t HandleMessage(std::uint16_t message, const std::uintptr_t* args, std::uint32_t argCount) override {
    lastMessage = message;
    received.assign(args, args + argCount);
    // The reply is written only when a result is configured and a slot exists, treating slot 0 as
    // the address of a MessageObject pointer.
    if (writeResult != nullptr && argCount >= 1) {
      *SlotPointer<MessageObject*>(args[0]) = writeResult;
    }
    return answer;
  }

  std::int32_t answer = 0;
  MessageObject* writeResult = nullptr;
  std::uint16_t lastMessage = 0;
  std::vector<std::uintptr_t> received;
};

// An owned object starts at count 1 and adds one reference to its owner; the last Release deletes
// it and hands that owner reference back.
TEST(MessageObject, OwnedObjectIsDeletedThroughItsOwner) {
  MessageObject* owner = LibraryOwner();
  const std::uint32_t before = owner->refCount;
  bool deleted = false;
  auto* object = new Tracked(owner, &deleted);
  EXPECT_EQ(object->refCount, 1u);
  EXPECT_EQ(owner->refCount, before + 1);
  object->AddRef();
  object->Release();
  EXPECT_FALSE(deleted);
  object->Release();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(owner->refCount, before);
}

// Without an owner, reaching zero deletes nothing, and a Release at zero does not wrap the count.
TEST(MessageObject, ObjectWithoutOwnerSurvivesAtZero) {
  bool deleted = false;
  Tracked object(nullptr, &deleted);
  object.Release();
  EXPECT_EQ(object.refCount, 0u);
  object.Release();  // a count of 0 is left alone
  EXPECT_EQ(object.refCount, 0u);
  EXPECT_FALSE(deleted);
}

TEST(MessageObject, SendsThatAnswerZero) {
  Receiver receiver;
  bool deleted = false;
  auto* child = new Tracked(LibraryOwner(), &deleted);
  struct Case {
    const char* what;
    std::int32_t result;
  } cases[] = {
      {"null object", Dispatch(nullptr, 1, child)},
      {"unknown message to the base", MessageObject(nullptr).HandleMessage(1, nullptr, 0)},
      {"owner given no child slot", Dispatch(LibraryOwner(), 1)},
      {"owner sent another message", Dispatch(LibraryOwner(), 2, child)},
  };
  // None of these sends may touch the child, so it must still be alive afterwards.
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  EXPECT_FALSE(deleted);

  receiver.answer = 7;
  // With dispatch cleared the send yields 0 even though the receiver would answer 7.
  receiver.dispatch = nullptr;
  EXPECT_EQ(Dispatch(&receiver, 1), 0) << "cleared dispatch";
  receiver.dispatch = &DefaultDispatch;
  // 0x10001 is cut to its low 16 bits, so the receiver sees message 1 and its answer 7 is
  // returned.
  EXPECT_EQ(Dispatch(&receiver, 0x10001, 5), 7);
  EXPECT_EQ(receiver.lastMessage, 1u) << "16-bit message number";

  // The owner deletes the child given in slot 0 when sent message 1, yet the send still returns 0.
  EXPECT_EQ(Dispatch(LibraryOwner(), 0x10001, child), 0);
  EXPECT_TRUE(deleted) << "message 0x10001 is message 1";
}

TEST(MessageObject, ArgumentsArriveAsSlots) {
  Receiver receiver;
  int local = 0;
  const std::int16_t negative = -2;
  // Slots keep a pointer whole, the uint16 as 0xABCD, the int16 -2 as 0xFFFE in its low bits, and
  // nullptr as 0.
  Dispatch(&receiver, 1, &local, std::uint16_t{0xABCD}, negative, nullptr);
  ASSERT_EQ(receiver.received.size(), 4u);
  EXPECT_EQ(SlotPointer<int>(receiver.received[0]), &local);  // full 64-bit address
  EXPECT_EQ(SlotLow16(receiver.received[1]), 0xABCD);
  EXPECT_EQ(SlotLow16(receiver.received[2]), 0xFFFE);
  EXPECT_EQ(receiver.received[3], 0u);
}

TEST(MessageObject, QueryServiceTrustsTheAnswerNotTheResult) {
  Receiver context;
  Receiver service;
  context.writeResult = &service;
  context.answer = 0;
  // The context writes a result but answers 0, so QueryService returns null; its three slots are
  // the result address, the id and the third argument.
  EXPECT_EQ(QueryService(&context, "+//ISBN 0-93827::HVN//XSTYPE x//EN", &context), nullptr);
  ASSERT_EQ(context.received.size(), 3u);
  EXPECT_STREQ(SlotPointer<const char>(context.received[1]), "+//ISBN 0-93827::HVN//XSTYPE x//EN");
  EXPECT_EQ(SlotPointer<Receiver>(context.received[2]), &context);
  context.answer = 1;
  EXPECT_EQ(QueryService(&context, "id"), &service);
  EXPECT_EQ(QueryService(nullptr, "id"), nullptr);
}

TEST(MessageObject, CreateInstanceAndSetMatcherPattern) {
  Receiver factory;
  Receiver product;
  // Unlike QueryService, CreateInstance goes by the written result: answer stays 0 in both calls,
  // yet the second returns the product.
  EXPECT_EQ(CreateInstance(&factory), nullptr);  // did not answer
  factory.writeResult = &product;
  EXPECT_EQ(CreateInstance(&factory), &product);
  EXPECT_EQ(CreateInstance(nullptr), nullptr);

  Receiver matcher;
  matcher.answer = 1;
  const OwnedString pattern = test::Native(u"--");
  // The pattern goes as its data pointer plus a unit count of 2, and the receiver's answer 1 is
  // passed back.
  EXPECT_EQ(SetMatcherPattern(&matcher, pattern), 1);
  ASSERT_EQ(matcher.received.size(), 2u);
  EXPECT_EQ(SlotPointer<const char16_t>(matcher.received[0]), pattern.Data());
  EXPECT_EQ(SlotLow16(matcher.received[1]), 2u);
}

TEST(ServiceObject, TableSitsBehindTheHeader) {
  struct Small {
    std::uint16_t value;  // would fit the header's tail padding
  };
  // Even a 2-byte table must start right behind the header, and ServiceTable reads 42 back from
  // there.
  ServiceObject<Small> small(Small{42});
  EXPECT_TRUE(small.TableInPlace());
  EXPECT_EQ(ServiceTable<Small>(&small)->value, 42);
  ServiceObject<Matcher> matcher(Matcher{nullptr, 3});
  EXPECT_TRUE(matcher.TableInPlace());
  EXPECT_EQ(ServiceTable<Matcher>(&matcher)->MinimumLength, 3);
  // A null object yields a null table rather than an offset from null.
  EXPECT_EQ(ServiceTable<Matcher>(static_cast<MessageObject*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace vx
