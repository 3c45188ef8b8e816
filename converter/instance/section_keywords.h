// The status keyword list of a marked section declaration, read as tokens
// after its "<![" up to the "[" that opens the section's content. Between
// the keywords, separators are passed over: white space, comments ("--" to
// "--") and parameter entity references ("%", a name, an optional ";"),
// whose replacement text is read in their place. A parameter entity that
// the prolog did not declare, or declared with an external identifier,
// gives no text.
#pragma once

#include <cstdint>

#include "converter/session/status.h"

namespace sg2prs {

enum class SectionToken : std::uint8_t { Keyword, Open };

class SectionKeywordReader {
 public:
  // At the byte after "<![", in the source it came from.
  SectionKeywordReader();

  // The next token: a name into `name` (kMaxNameLength characters and a
  // NUL), or the "[" that ends the list. 0; 39 for anything else: a byte
  // that is no name, separator or "[", a name too long, a comment that an
  // entity text's end cuts off, a "[" in an entity's text; 42 at the end of
  // the document; the status of a replacement text that cannot be read.
  Status Next(SectionToken& token, char* name);

 private:
  // The next byte; an ended replacement text is left on the way.
  Status ReadByte(std::uint8_t& byte);
  // After the first "-" of a comment.
  Status SkipComment();
  // After "%": the entity's text becomes the next source.
  Status EnterReference();

  std::uint16_t source_;  // where the declaration began, on the source stack
};

}  // namespace sg2prs
