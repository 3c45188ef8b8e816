#include "InputSource.h"

#include <algorithm>

#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace {

// A count that an unbalanced token would take below 0 stays at 0.
uint32_t Lower(uint32_t value, uint32_t by) { return value > by ? value - by : 0; }

}  // namespace

void InputSource::Consume(char16_t recordEnd) {
  switch (token) {
    case token::DSC: nesting = Lower(nesting, 1); break;
    case token::DSO: ++nesting; break;
    case token::MSC: nesting = Lower(nesting, 2); break;
    default: break;
  }
  if (tokenMark > 0)
    ignoreDepth += static_cast<uint32_t>(tokenMark);
  else if (tokenMark < 0)
    ignoreDepth = Lower(ignoreDepth, static_cast<uint32_t>(-tokenMark));

  // A token never reaches past the unread units; a length that says more
  // (or a negative one) consumes only what is there.
  const uint32_t length = std::min(count, static_cast<uint32_t>(std::max<int16_t>(tokenLength, 0)));
  for (uint32_t i = 0; i < length; ++i) {
    if (buffer[start + i] == recordEnd) {
      column = 0;
      ++line;
    } else {
      ++column;
    }
  }
  start += length;
  count -= length;
  token = 0;
  tokenLength = 0;
  tokenMark = 0;
}

}  // namespace vx::sgml
