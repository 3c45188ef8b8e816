#pragma once
// How many of a run's messages a command prints. A DTD with one mistake
// repeated, or a file of NUL bytes, can give a message for every few bytes
// of input: past the limit (200, where onsgmls stops) messages are only
// counted, and one line at the end says how many more there were. A fatal
// message, which says why the run stopped, is printed past the limit too.

#include <cstdint>
#include <string>

namespace vx {

class MessageLimit {
 public:
  static constexpr std::uint64_t kDefaultLimit = 200;

  explicit MessageLimit(std::uint64_t limit = kDefaultLimit) : limit_(limit) {}

  // Counts a message: true when it is to be printed (one of the first
  // `limit`, or one printed whatever the count).
  bool Take(bool always = false);

  // The messages counted and not printed.
  std::uint64_t Held() const { return held_; }

  // "PROGRAM: INPUT: N more messages are not printed\n", or empty when every
  // message was printed.
  std::string Summary(const std::string& program, const std::string& input) const;

 private:
  std::uint64_t limit_;
  std::uint64_t printed_ = 0;
  std::uint64_t held_ = 0;
};

}  // namespace vx
