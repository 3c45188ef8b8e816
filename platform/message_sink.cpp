/*
 * Sends each message to the innermost live MessageCapture, or to standard error as one line when
 * none exists. Captures stack: each remembers the one it hid and restores it when destroyed, so
 * they must end in reverse order of creation.
 */
#include "platform/message_sink.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

MessageCapture* activeCapture = nullptr;

void WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(descriptor, text.data(), text.size());
    // A write interrupted by a signal is retried; any other failure, or a zero-byte write, drops
    // the rest of the line.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

MessageCapture::MessageCapture() : outer_(activeCapture) { activeCapture = this; }

MessageCapture::~MessageCapture() { activeCapture = outer_; }

void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  if (activeCapture) {
    activeCapture->messages_.push_back({std::string(caption), std::string(text), icon});
    return;
  }
  std::string line;
  line.append(caption).append(": ").append(text).append("\n");
  WriteAll(STDERR_FILENO, line);
}

}  // namespace platform
