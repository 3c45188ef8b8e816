/*
 * Checks ShowMessage. While a MessageCapture lives, messages are recorded in it in order, and an
 * inner capture takes them alone until it ends. With no capture, each message goes to standard
 * error as caption, colon, text.
 */
#include "platform/message_sink.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageSink, CaptureRecordsInOrderAndNestedCapturesStack) {
  MessageCapture outer;
  ShowMessage("A", "first", MessageIcon::Stop);
  {
    MessageCapture inner;
    ShowMessage("B", "second", MessageIcon::Exclamation);
    EXPECT_EQ(inner.Messages(), (std::vector<Message>{{"B", "second", MessageIcon::Exclamation}}));
  }
  ShowMessage("C", "third\n\nline", MessageIcon::Exclamation);
  EXPECT_EQ(outer.Messages(), (std::vector<Message>{{"A", "first", MessageIcon::Stop},
                                                    {"C", "third\n\nline", MessageIcon::Exclamation}}));
}

TEST(MessageSink, WithoutCaptureMessagesGoToStandardError) {
  ::testing::internal::CaptureStderr();
  ShowMessage("Caption", "text %s", MessageIcon::Stop);
  // The text is printed as given, %s included, not used as a format.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Caption: text %s\n");
}

}  // namespace
}  // namespace platform
