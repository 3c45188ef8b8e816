/*
 * Reading services for the table models' handlers, all working on the shared Tables state and the
 * active model's sorted tables. Matching sets Tables->Element and Tables->Event either from
 * ElementName or from the per-element cache in TableEngine.KeptMatches. In that cache 0 means not
 * yet kept, 1 means no model element, and n from 2 up means Elements[n - 2]. StepTableStateMachine
 * then consumes that Event. Attribute reading walks the scan's list of name and value strings, and
 * the keyword, number and length readers turn values into model values.
 */
#include "converter/tables/table_services.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "converter/io/case_fold.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

namespace {

// The blanks of attribute values: space, tab, CR, LF, vertical tab, form feed.
bool IsValueBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The entry of `name` in a sorted table, or null; the walk stops at the
// first greater name.
template <typename Entry, typename Key>
const Entry* FindSorted(std::span<const Entry> table, std::string_view name, Key key) {
  for (const Entry& entry : table) {
    // The early break relies on the table's sort order: an entry placed after a greater name is
    // never reached.
    const int order = CompareTableNames(entry.*key, name);
    if (order > 0) break;
    if (order == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

int CompareTableNames(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int x = FoldCase(static_cast<std::uint8_t>(a[i]));
    const int y = FoldCase(static_cast<std::uint8_t>(b[i]));
    if (x != y) return x - y;
  }
  // Equal common prefixes order by length alone, so "row" sorts before "rows" (-1); the result is
  // a sign, not a length difference.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

void SetMatch(const TableModelElement* element, bool end) {
  Tables->Element = element;
  // An element with StartEvent 6 gives Event 6 on its start and 7 on its end.
  Tables->Event = element ? static_cast<std::uint8_t>(element->StartEvent + (end ? 1 : 0)) : kNoTableEvent;
}

}  // namespace

const TableModelElement* FindTableModelElement(std::string_view name) {
  return Tables->Model ? FindSorted(Tables->Model->Elements, name, &TableModelElement::Name) : nullptr;
}

void MatchTableElement(bool end) {
  SetMatch(nullptr, end);
  if (Tables->Abandoned || !Tables->Model) {
    // Abandoned is cleared here, so only the one match right after an abandon fails.
    Tables->Abandoned = 0;
    return;
  }
  SetMatch(FindTableModelElement(Tables->ElementName), end);
}

bool MatchKeptTableElement(std::uint16_t element, bool end) {
  if (Tables->Abandoned || !Tables->Model) {
    // No name is looked up for these.
    MatchTableElement(end);
    return true;
  }
  const std::uint8_t kept = element < kKeptMatchIds ? TableEngine.KeptMatches[element] : 0;
  if (kept == 0) return false;
  // A kept 1 records that the element matched no model element; it sets no Element and
  // kNoTableEvent, with no lookup.
  SetMatch(kept == 1 ? nullptr : &Tables->Model->Elements[kept - 2], end);
  return true;
}

void KeepTableMatch(std::uint16_t element) {
  const TableModel* model = Tables->Model;
  // Elements past kKeptMatchIds, and models with more elements than the cache can index, keep
  // nothing and are matched by name every time.
  if (!model || element >= kKeptMatchIds || model->Elements.size() > kKeptMatchIndexes) return;
  TableEngine.KeptMatches[element] =
      static_cast<std::uint8_t>(Tables->Element ? 2 + (Tables->Element - model->Elements.data()) : 1);
}

Status StepTableStateMachine() {
  const TableModel* model = Tables->Model;
  // State must have a following StateIndex entry to bound its pairs; otherwise no transition
  // exists and the event is refused.
  if (!model || Tables->State + 1u >= model->StateIndex.size()) return kTableEventRefused;
  const std::size_t first = model->StateIndex[Tables->State];
  // The end is clamped to the table, so a StateIndex entry past Transitions cannot read beyond it.
  const std::size_t last = std::min<std::size_t>(model->StateIndex[Tables->State + 1], model->Transitions.size());
  for (std::size_t i = first; i < last; ++i) {
    // The first pair for the Event wins; if none matches, State stays as it was.
    if (model->Transitions[i].Event == Tables->Event) {
      Tables->State = model->Transitions[i].Next;
      return kOk;
    }
  }
  return kTableEventRefused;
}

bool NextTableAttribute() {
  const char* name = reinterpret_cast<const char*>(CurrentScan.NextAttribute);
  if (!name || !*name) return false;
  const std::size_t nameLength = std::strlen(name);
  // The list holds a name, a NUL, its value, a NUL, and so on, and ends with an empty name. For
  // "width\0 50\0\0" the value is " 50" with length 3, and the next call stops at the empty name.
  const char* value = name + nameLength + 1;
  const std::size_t valueLength = std::strlen(value);
  Tables->AttributeValue = value;
  Tables->ValueLength = static_cast<std::uint16_t>(valueLength);
  CurrentScan.NextAttribute = reinterpret_cast<std::uint8_t*>(const_cast<char*>(value + valueLength + 1));
  Tables->Attribute =
      Tables->Model ? FindSorted(Tables->Model->Attributes, std::string_view(name, nameLength), &TableAttribute::Name)
                    : nullptr;
  return true;
}

Status LookupTableKeyword(std::uint8_t& value) {
  const char* cursor = Tables->Cursor;
  if (!cursor) return kTableKeywordUnknown;
  while (IsValueBlank(*cursor)) ++cursor;
  const char* word = cursor;
  while (*cursor && !IsValueBlank(*cursor)) ++cursor;
  // Cursor moves past the word even when the lookup fails, so a handler can read the next word.
  // With "  left top", the first call reads "left" and leaves " top".
  Tables->Cursor = cursor;
  if (cursor == word || !Tables->Model) return kTableKeywordUnknown;
  const TableKeyword* keyword =
      FindSorted(Tables->Model->Keywords, std::string_view(word, cursor - word), &TableKeyword::Word);
  if (!keyword) return kTableKeywordUnknown;
  // Keyword values are narrowed to 8 bits here.
  value = static_cast<std::uint8_t>(keyword->Value);
  return kOk;
}

std::int32_t TableNumber(const char* text) {
  if (!text) return 0;
  while (IsValueBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulated as a negative number, whose range is one larger.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::min();
  std::int64_t total = 0;
  // With "-2147483648" the total reaches the minimum exactly; with "+2147483648" it does too and
  // saturates to the maximum below.
  for (; *text >= '0' && *text <= '9'; ++text) total = std::max(total * 10 - (*text - '0'), kLimit);
  if (negative) return static_cast<std::int32_t>(total);
  return total == kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(-total);
}

namespace {

// The parts of a length: the integer part (saturating), up to nine fraction
// digits and the unit letter. Returns the number of fraction digits kept.
unsigned ScanLength(const char* text, std::uint64_t& integer, std::uint64_t& fraction, char& unit) {
  constexpr std::uint64_t kIntegerCap = 0xFFFFFFFFu;
  constexpr unsigned kFractionDigits = 9;
  integer = 0;
  fraction = 0;
  unsigned digits = 0;
  // The integer part saturates at 32 bits instead of wrapping.
  for (; *text >= '0' && *text <= '9'; ++text) integer = std::min(integer * 10 + (*text - '0'), kIntegerCap);
  if (*text == '.') {
    for (++text; *text >= '0' && *text <= '9'; ++text) {
      // Fraction digits past the ninth are dropped, not rounded.
      if (digits == kFractionDigits) continue;
      fraction = fraction * 10 + (*text - '0');
      ++digits;
    }
  }
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n' || *text == '\f') ++text;
  switch (*text) {
    case '"':
    case 'C':
    case 'c':
    case 'I':
    case 'i':
    case 'P':
    case 'p':
    case 'W':
    case 'w': unit = *text; break;
    // Any other character, including the "i" of "in", means inches.
    default: unit = 'i';
  }
  return digits;
}

// A unit in 1/36000 inch.
std::uint64_t UnitFactor(char unit) {
  switch (unit) {
    case 'C':
    // 14173 is 36000 / 2.54 truncated; points are 36000 / 72 and w is 36000 / 1200.
    case 'c': return 14173;
    case 'P':
    case 'p': return 500;
    case 'W':
    case 'w': return 30;
    default: return 36000;
  }
}

}  // namespace

bool ParseLength(const char* text, std::uint16_t& length) {
  constexpr std::uint64_t kTooLarge = std::uint64_t{65536} * 30;
  std::uint64_t integer = 0, fraction = 0;
  char unit = 'i';
  // A null text gives total 0 and succeeds with length 0.
  const unsigned digits = text ? ScanLength(text, integer, fraction, unit) : 0;
  const std::uint64_t factor = UnitFactor(unit);
  // For "2.5cm": integer 2, fraction 5, 1 digit, so part = 70865 / 10 = 7086 and total = 28346 +
  // 7086 = 35432, giving length 1181.
  std::uint64_t part = fraction * factor;
  for (unsigned i = 0; i < digits; ++i) part /= 10;
  const std::uint64_t total = integer * factor + part;
  // At 65536 * 30 the length would no longer fit in 16 bits.
  if (total >= kTooLarge) return false;
  length = static_cast<std::uint16_t>(total / 30);
  return true;
}

void DistributeColumnWidths(std::uint16_t tableWidth) {
  const std::uint8_t columns = std::min(Tables->Columns, kMaxTableColumns);
  std::uint32_t given = 0, missing = 0;
  for (std::uint8_t c = 0; c < columns; ++c) {
    given += Tables->Widths[c];
    if (!Tables->Widths[c]) ++missing;
  }
  if (!missing) return;
  // The width never drops below the given sum, so width - given cannot wrap.
  const std::uint32_t width = std::max<std::uint32_t>(std::min(tableWidth, kStandardTableWidth), given);
  // With a table width of 9000 under the cap, 3000 given and 2 columns missing, each missing
  // column gets 3000. When nothing is left over, each still gets 300.
  const std::uint32_t share = std::max<std::uint32_t>((width - given) / missing, 300);
  for (std::uint8_t c = 0; c < columns; ++c)
    if (!Tables->Widths[c]) Tables->Widths[c] = static_cast<std::uint16_t>(std::min<std::uint32_t>(share, 65535));
}

}  // namespace sg2prs
