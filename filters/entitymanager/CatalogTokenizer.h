#pragma once
// Splits a catalog file into tokens. Tokens are separated by white space
// (line ends included); a token that begins with a quotation mark or an
// apostrophe runs to the same character or to the end of its line; "--" at
// a token's start opens a comment that runs to the next "--", across lines;
// where a keyword is expected, a "#" first on its line comments out the line.

#include <string>

#include "platform/buffered_file.h"

namespace vx {

class CatalogTokenizer {
 public:
  explicit CatalogTokenizer(platform::BufferedFile& file) : file_(file) {}

  // The next token into `token` (and whether it was quoted); false at the end
  // of the file. `keywordExpected` lets a "#" line comment be seen.
  bool Next(bool keywordExpected, std::string& token, bool& quoted);

 private:
  int Get();
  int Peek();
  void SkipComment();
  void SkipLine();

  platform::BufferedFile& file_;
  int lookahead_ = -2;  // -2: nothing looked at
  bool lineStart_ = true;
};

}  // namespace vx
