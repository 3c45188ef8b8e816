/*
 * Cuts the comment text gathered for one declaration into lines with white space normalized. Mark
 * starts a comment, Append adds text only while collecting, and Flush splits that text at each
 * line end the services match. End flushes anything pending, then drops the title and lines. Begin
 * ends any previous declaration first.
 */
#include "CommentCollector.h"

#include <new>

#include "UnitScan.h"

namespace vx::dtd {

void CommentCollector::Begin() {
  End();
  collecting_ = false;
  active_ = true;
}

void CommentCollector::End() {
  if (!active_) return;
  if (collecting_) Flush();
  active_ = false;
  noTitle_.Clear();
  title_.Clear();
  lines_.clear();
}

void CommentCollector::Mark() {
  if (!active_) return;
  if (collecting_) Flush();
  collecting_ = true;
}

void CommentCollector::Flush() {
  collecting_ = false;
  const UnitRun text{text_.Data(), text_.Length()};
  std::uint16_t start = 0;
  for (;;) {
    const UnitRun rest = text.From(start);
    // found is where the next line end starts in the rest; the piece before it is added even when
    // empty.
    const std::uint16_t found = FindIn(services_.lineEndMatcher, services_.atomMetric, rest);
    AddLine(start, found);
    const std::uint16_t lineEnd = MatchAt(services_.lineEndMatcher, rest.From(found));
    // A zero-length match means no line end follows, so the piece just added was the last line.
    if (lineEnd == 0) break;
    // The next line starts past the piece and the matched line end.
    start = static_cast<std::uint16_t>(start + found + lineEnd);
  }
  text_.Clear();
}

void CommentCollector::AddLine(std::uint16_t start, std::uint16_t count) {
  // A line that cannot be allocated is skipped while the other lines are kept.
  std::unique_ptr<OwnedString> line(new (std::nothrow) OwnedString(nullptr, text_.Data() + start, count));
  if (line == nullptr) return;
  services_.NormalizeWhiteSpace(*line, true, true, true);
  lines_.push_back(std::move(line));
}

void CommentCollector::Append(const TextString& piece) {
  if (collecting_) text_.Append(piece);
}

void CommentCollector::SetTitle(const TextString& piece) {
  if (!active_ || title_.Length() != 0) return;
  title_.Assign(piece);
  services_.NormalizeWhiteSpace(title_, true, true, true);
}

const TextString& CommentCollector::Title() const {
  // A set title wins even when lines exist.
  if (title_.Length() != 0) return title_;
  for (const auto& line : lines_) {
    if (line->Length() != 0) return *line;
  }
  return noTitle_;
}

}  // namespace vx::dtd
