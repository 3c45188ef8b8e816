/*
 * Appends UTF-16 units to a declaration's text, refusing any append that would pass
 * kMaxContentUnits; once an append fails, Finish truncates back to entry_ and returns 0, otherwise
 * the count written since entry_.
 */
#include "DeclarationText.h"

#include <charconv>

#include "WindowString.h"

namespace vx::dtd {

void DeclarationText::PutUnits(const char16_t* units, std::uint32_t count) {
  if (failed_ || count == 0) return;
  const std::uint32_t before = output_.Length();
  if (before + count > kMaxContentUnits) {
    failed_ = true;
    return;
  }
  {
    // An empty window at the end lets AssignBuffer append the units.
    WindowString end(output_, static_cast<std::uint16_t>(before), 0);
    end.AssignBuffer(nullptr, units, static_cast<std::uint16_t>(count));
  }
  // A shorter result counts as failure.
  if (output_.Length() != before + count) failed_ = true;
}

void DeclarationText::PutReference(char16_t unit) {
  char digits[8];
  // Unit 233 becomes "&#233;".
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(unit)).ptr;
  char16_t reference[sizeof digits + 3] = {u'&', u'#'};
  std::uint32_t length = 2;
  for (const char* digit = digits; digit != end; ++digit) reference[length++] = *digit;
  reference[length++] = u';';
  PutUnits(reference, length);
}

std::uint16_t DeclarationText::Finish() {
  if (failed_) {
    output_.Truncate(entry_);
    return 0;
  }
  return static_cast<std::uint16_t>(output_.Length() - entry_);
}

}  // namespace vx::dtd
