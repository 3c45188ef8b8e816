#pragma once
// Appends the pieces of one declaration to an output text, all or nothing:
// once a piece cannot be appended (the text would pass the string cap, or
// memory ran out) every later piece is skipped, and Finish gives the output
// back its length at entry. Lines wrap at kLineWidth units: a wrap-tested
// piece that would pass it goes to a new, indented line.

#include <cstdint>

#include "Keywords.h"
#include "TextString.h"

namespace vx::dtd {

inline constexpr std::uint32_t kLineWidth = 72;

class DeclarationText {
 public:
  // `lineStart` is the position in `output` where the current line begins.
  DeclarationText(TextString& output, std::uint16_t& lineStart)
      : output_(output), lineStart_(lineStart), entry_(output.Length()) {}

  DeclarationText(const DeclarationText&) = delete;
  DeclarationText& operator=(const DeclarationText&) = delete;

  void Put(Keyword keyword) {
    const std::u16string_view text = kKeywords[keyword];
    PutUnits(text.data(), static_cast<std::uint32_t>(text.size()));
  }
  void Put(const TextString& text) { PutUnits(text.Data(), text.Length()); }
  void PutUnits(const char16_t* units, std::uint32_t count);
  // A decimal character reference, "&#" digits ";", written as plain units.
  void PutReference(char16_t unit);

  // Starts a new line when a piece of `width` units would pass the width.
  void Wrap(std::uint32_t width) {
    if (Column() + width > kLineWidth) NewLine();
  }
  // CRLF, then the indent; the new line begins after the CRLF.
  void NewLine() {
    Put(kLineEnd);
    StartLine();
    Put(kIndent);
  }
  // The current line begins at the end of the output.
  void StartLine() { lineStart_ = output_.Length(); }
  std::uint32_t Column() const {
    return output_.Length() >= lineStart_ ? output_.Length() - lineStart_ : output_.Length();
  }

  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

  // The units appended; 0, with the output as it was at entry, after a failure.
  std::uint16_t Finish();

 private:
  TextString& output_;
  std::uint16_t& lineStart_;
  const std::uint16_t entry_;
  bool failed_ = false;
};

}  // namespace vx::dtd
