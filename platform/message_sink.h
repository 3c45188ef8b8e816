// Where the converter's message boxes go. By default each message is written
// to standard error as "caption: text". While a MessageCapture exists, the
// messages are recorded in order instead, for a test to read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageIcon : std::uint32_t { Stop = 0x10, Exclamation = 0x30 };

struct Message {
  std::string Caption;
  std::string Text;
  MessageIcon Icon;
  friend bool operator==(const Message&, const Message&) = default;
};

void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon);

class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<Message>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  friend void ShowMessage(std::string_view, std::string_view, MessageIcon);
  std::vector<Message> messages_;
  MessageCapture* outer_;
};

}  // namespace platform
