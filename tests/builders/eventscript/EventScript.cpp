/*
 * Parses a line-oriented script into a list of ScriptEvent values. Parse splits the lines, strips
 * a trailing CR and leading blanks, and skips empty lines and lines starting with '#'. Every other
 * line goes to ParseEvent, which looks the first word up in kEventCodes or hands a "raw" line to
 * ParseRaw. The helpers NextWord, Number and Argument each leave the text behind what they used.
 * The first problem stops the whole parse, and its message gets the line number.
 */
#include "EventScript.h"

#include <cctype>
#include <charconv>

namespace vx::test {
namespace {

// Only space and tab separate words; any other whitespace counts as part of a word.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  return text;
}

// The next blank-separated word; `text` is left behind it.
std::string_view NextWord(std::string_view& text) {
  text = SkipBlanks(text);
  // At the end of the text the word is empty, which Number rejects.
  std::size_t end = 0;
  while (end < text.size() && !Blank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

std::optional<std::uintmax_t> Number(std::string_view word) {
  // Decimal unless prefixed by 0x or 0X: "0x1F" and "31" both give 31. A bare "0x" stays decimal
  // and fails at the 'x'.
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    word.remove_prefix(2);
    base = 16;
  }
  std::uintmax_t value = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // The whole word must be used, so "12ab", a sign or a value too large for uintmax_t fails. An
  // empty word fails too.
  if (status != std::errc() || end != word.data() + word.size() || word.empty()) {
    return std::nullopt;
  }
  return value;
}

// The text of a word or of a quoted text; `rest` is what follows it.
std::optional<std::u16string> Argument(std::string_view text, std::string_view& rest, std::string& error) {
  text = SkipBlanks(text);
  std::u16string units;
  if (text.empty() || text.front() != '"') {
    // An unquoted word is widened byte by byte, each byte becoming one unit of the same value,
    // with no UTF-8 decoding.
    for (const char c : NextWord(text)) units.push_back(static_cast<unsigned char>(c));
    rest = text;
    return units;
  }
  std::size_t at = 1;
  while (at < text.size() && text[at] != '"') {
    char c = text[at++];
    if (c != '\\') {
      units.push_back(static_cast<unsigned char>(c));
      continue;
    }
    // A backslash at the end of the text leaves the loop, and the check below reports the text as
    // unterminated.
    if (at >= text.size()) break;
    c = text[at++];
    switch (c) {
      case 'r': units.push_back(u'\r'); break;
      case 'n': units.push_back(u'\n'); break;
      case 't': units.push_back(u'\t'); break;
      case '"': units.push_back(u'"'); break;
      case '\\': units.push_back(u'\\'); break;
      case 'u': {
        const std::optional<std::uintmax_t> unit =
            at + 4 <= text.size() ? Number("0x" + std::string(text.substr(at, 4))) : std::nullopt;
        if (!unit) {
          error = "\\u needs four hex digits";
          return std::nullopt;
        }
        units.push_back(static_cast<char16_t>(*unit));
        at += 4;
        break;
      }
      default: error = std::string("unknown escape \\") + c; return std::nullopt;
    }
  }
  // Running out of text before a closing quote is an error. On success, rest starts just past the
  // quote.
  if (at >= text.size()) {
    error = "unterminated quoted text";
    return std::nullopt;
  }
  rest = text.substr(at + 1);
  return units;
}

// An exact, case-sensitive match on the name; the first entry with that name wins.
const EventCodeInfo* CodeNamed(std::string_view name) {
  for (const EventCodeInfo& info : kEventCodes) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

// A raw line holds the code and ArgCount, each at most 0xFFFF, then the slot values. For example,
// "raw 0x10 2 5 7" gives code 16, argCount 2 and slots 5 and 7. ArgCount is taken as written and
// is not matched against the number of slots given.
bool ParseRaw(std::string_view rest, ScriptEvent& event, std::string& error) {
  event.raw = true;
  const auto code = Number(NextWord(rest));
  const auto argCount = Number(NextWord(rest));
  if (!code || *code > 0xFFFF || !argCount || *argCount > 0xFFFF) {
    error = "raw needs a code and an ArgCount";
    return false;
  }
  event.code = static_cast<std::uint16_t>(*code);
  event.argCount = static_cast<std::uint16_t>(*argCount);
  // A known code also takes its table shape; an unknown code keeps whatever shape the event
  // already had.
  if (const EventCodeInfo* info = FindEventCode(event.code)) event.shape = info->shape;
  for (std::size_t slot = 0; !SkipBlanks(rest).empty(); ++slot) {
    const auto value = Number(NextWord(rest));
    // A value past kEventArgSlots, or one that is not a number, fails the line.
    if (slot >= kEventArgSlots || !value) {
      error = "raw slots are up to six numbers";
      return false;
    }
    event.slots[slot] = static_cast<std::uintptr_t>(*value);
  }
  return true;
}

bool ParseEvent(std::string_view line, ScriptEvent& event, std::string& error) {
  const std::string_view name = NextWord(line);
  // "raw" is checked before the table, so a raw line is read as raw even if an event code had that
  // name.
  if (name == "raw") return ParseRaw(line, event, error);
  const EventCodeInfo* info = CodeNamed(name);
  if (info == nullptr) {
    error = "no event named " + std::string(name);
    return false;
  }
  event.code = info->code;
  event.shape = info->shape;
  // A named event's argCount comes from its shape, never from the line.
  event.argCount = ShapeSlots(info->shape);
  std::string_view rest = line;
  switch (info->shape) {
    case EventShape::None: break;
    case EventShape::String:
    case EventShape::CountedText: {
      // Both shapes read one argument: a single word or one quoted text.
      std::optional<std::u16string> text = Argument(line, rest, error);
      if (!text) return false;
      event.text = std::move(*text);
      break;
    }
    case EventShape::Value: {
      const auto value = Number(NextWord(rest));
      if (!value || *value > 0xFFFF) {
        error = std::string(name) + " needs a 16-bit value";
        return false;
      }
      event.value = static_cast<std::uint16_t>(*value);
      break;
    }
    // Shapes that need raw slots cannot be written by name, and the message points to the raw form
    // instead.
    default: error = std::string(name) + " takes raw slots: write it as a raw line"; return false;
  }
  // Anything after the one argument fails the line, for example a second number after a value.
  if (!SkipBlanks(rest).empty()) {
    error = "more than one argument";
    return false;
  }
  return true;
}

}  // namespace

std::optional<EventScript> EventScript::Parse(std::string_view script, std::string* error) {
  EventScript result;
  std::size_t number = 0;
  while (!script.empty()) {
    // A last line without a newline is still read: find gives npos, substr takes the whole rest,
    // and the rest is consumed.
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // Every line is counted, blank and comment lines included, so messages match the script's own
    // line numbers.
    ++number;
    // A CR before the newline is removed, so scripts with CRLF line ends parse as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = SkipBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    ScriptEvent event;
    event.line = number;
    std::string problem;
    if (!ParseEvent(line, event, problem)) {
      // `error` may be null when the caller needs only to know whether the parse succeeded.
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + problem;
      return std::nullopt;
    }
    result.events_.push_back(std::move(event));
  }
  return result;
}

}  // namespace vx::test
