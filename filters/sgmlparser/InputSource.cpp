/*
 * Keeps an input source's markup counts and its place current. Consume calls AdjustNesting for the
 * bracket tokens or a marked token. Count brings line and column up to date only when asked, or
 * from Rebase.
 */
#include "InputSource.h"

#include <algorithm>

#include "grammar/GrammarTables.h"

namespace vx::sgml {
namespace {

// A count that an unbalanced token would take below 0 stays at 0.
uint32_t Lower(uint32_t value, uint32_t by) { return value > by ? value - by : 0; }

}  // namespace

void InputSource::AdjustNesting() {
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
  tokenMark = 0;
}

void InputSource::Count(char16_t recordEnd) {
  if (counted >= start) {
    counted = start;
    return;
  }
  const char16_t* const from = buffer + counted;
  const char16_t* const to = buffer + start;
  const char16_t* lastEnd = nullptr;
  int32_t ends = 0;
  for (const char16_t* p = from; p < to; ++p) {
    if (*p == recordEnd) {
      ++ends;
      lastEnd = p;
    }
  }
  // With a record end among the new units, column counts the units after the last one: from a, b,
  // record end, c, d the line grows by 1 and column is 5 − 2 − 1 = 2.
  if (lastEnd) {
    line += ends;
    column = static_cast<uint32_t>(to - lastEnd - 1);
  } else {
    column += static_cast<uint32_t>(to - from);
  }
  counted = start;
}

}  // namespace vx::sgml
