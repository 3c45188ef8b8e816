// Column widths from colwidth: fixed widths in points or picas, and shares
// ("n*") of what the fixed widths leave of the standard table width.
#include <cstdint>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/tables/cals/cals_group.h"
#include "converter/tables/cals/cals_model.h"
#include "converter/tables/table_services.h"

namespace sg2prs {

namespace {

constexpr std::int64_t kMaxLength = 65535;
// The share of each column when the fixed widths already fill the table.
constexpr std::int32_t kCrowdedShare = 360;

std::uint16_t ClampLength(std::int64_t length) {
  return static_cast<std::uint16_t>(length < 0 ? 0 : (length > kMaxLength ? kMaxLength : length));
}

bool IsBlank(std::uint8_t byte) {
  return byte == '\r' || byte == '\n' || byte == ' ' || (Lgc->CharClasses[byte] & kSeparatorChar);
}

const char* SkipBlanks(const char* text) {
  while (*text && IsBlank(static_cast<std::uint8_t>(*text))) ++text;
  return text;
}

}  // namespace

void ReadCalsColwidth(const char* text, CalsColspec& colspec) {
  for (;;) {
    text = SkipBlanks(text);
    const std::int64_t n = TableNumber(text);
    if (*text == '+' || *text == '-') ++text;
    while (*text >= '0' && *text <= '9') ++text;
    if (text[0] == '*') {
      if (!colspec.Proportion) colspec.Proportion = n > 0 ? ClampLength(n) : 1;
      ++text;
    } else if (text[0] == 'p' && text[1] == 't') {
      // 1200 units an inch, 72 points an inch.
      if (!colspec.FixedWidth) colspec.FixedWidth = ClampLength(n * 50 / 3);
      text += 2;
    } else if (text[0] == 'p' && text[1] == 'c') {
      // A pica is twelve points.
      if (!colspec.FixedWidth) colspec.FixedWidth = ClampLength(n * 200);
      text += 2;
    }
    text = SkipBlanks(text);
    if (*text != '+') return;
    ++text;
  }
}

void ComputeCalsColumnWidths() {
  const CalsGroup* group = TableEngine.ActiveCalsGroup;
  std::int32_t fixed = 0, shares = 0, specified = 0;
  for (const CalsColspec* node = group->GroupColspecs; node; node = node->Next) {
    fixed += node->FixedWidth;
    shares += node->Proportion;
    if (node->FixedWidth || node->Proportion) ++specified;
  }
  // Every column without a width counts as one share.
  std::int32_t share = 0;
  if (shares != 0 || specified != Tables->Columns) {
    const std::int32_t divisor = shares - specified + Tables->Columns;
    if (fixed >= kStandardTableWidth)
      share = kCrowdedShare;
    else if (divisor > 0)
      share = (kStandardTableWidth - fixed) / divisor;
  }
  for (const CalsColspec* node = group->GroupColspecs; node; node = node->Next)
    Tables->Widths[node->ColumnNumber - 1] = ClampLength(std::int64_t{node->Proportion} * share + node->FixedWidth);
  for (std::uint8_t column = 0; column < Tables->Columns; ++column)
    if (!Tables->Widths[column]) Tables->Widths[column] = static_cast<std::uint16_t>(share);
}

}  // namespace sg2prs
