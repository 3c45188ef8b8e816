#pragma once
// Gathers the comments and title comments that belong to one declaration and
// cuts them into lines at carriage returns, white space normalized, for the
// text writer. Idle until Begin; between Begin and End it is active, and
// within that it collects the text of one comment from Mark to Flush.

#include "EnvironmentServices.h"
#include "OwnedString.h"
#include "StringList.h"

namespace vx::dtd {

class CommentCollector {
 public:
  explicit CommentCollector(const EnvironmentServices& services) : services_(services) {}
  ~CommentCollector() { End(); }

  CommentCollector(const CommentCollector&) = delete;
  CommentCollector& operator=(const CommentCollector&) = delete;

  // A declaration starts: whatever an active collector still holds goes.
  void Begin();
  // The declaration ends: pending text is cut into lines, then title and
  // lines are dropped.
  void End();
  // A comment opens.
  void Mark();
  // A comment closes: its text becomes lines, one more than it holds
  // carriage returns, empty ones included.
  void Flush();
  // Comment text; kept only while collecting. A piece that would take the
  // text past the string cap is dropped: only the comment loses text.
  void Append(const TextString& piece);
  // The first title of an active collector wins; later ones are dropped.
  void SetTitle(const TextString& piece);

  // The title when there is one, else the first line that is not empty,
  // else an empty text.
  const TextString& Title() const;
  const StringList& Lines() const { return lines_; }
  // A copy of every line; false when one could not be made.
  bool CopyLines(StringList& into) const { return CopyStrings(lines_, into); }

  bool Active() const { return active_; }
  bool Collecting() const { return collecting_; }

 private:
  // Appends a normalized copy of `count` units of text_ from `start`.
  void AddLine(std::uint16_t start, std::uint16_t count);

  const EnvironmentServices& services_;
  bool active_ = false;
  bool collecting_ = false;
  OwnedString noTitle_;
  OwnedString title_;
  OwnedString text_;
  StringList lines_;
};

}  // namespace vx::dtd
