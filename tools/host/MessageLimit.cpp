/*
 * Counts messages against a limit, lets forced messages through, and builds the closing line
 * saying how many were held back.
 */
#include "MessageLimit.h"

namespace vx {

bool MessageLimit::Take(bool always) {
  // A forced message still counts as printed, so it uses up part of the limit.
  if (printed_ < limit_ || always) {
    ++printed_;
    return true;
  }
  ++held_;
  return false;
}

std::string MessageLimit::Summary(const std::string& program, const std::string& input) const {
  if (held_ == 0) return {};
  return program + ": " + input + ": " + std::to_string(held_) + " more message" + (held_ == 1 ? " is" : "s are") +
         " not printed\n";
}

}  // namespace vx
