// The text form of a Description: one directive a line, words separated by
// blanks, "#" starts a comment, texts in double quotes (\" \\ and \xHH
// escapes). README.md gives every directive.
#include <cctype>
#include <charconv>

#include "mapping_builder.h"

namespace mapping_builder {
namespace {

// Turns the text form into a Description, one line at a time. Run splits lines, Tokenize cuts each
// into bare words and quoted texts, and Directive dispatches on the first word. A rule or root
// line opens a block in block_, and the start and end lines after it add packets to that block's
// group. Numbers pass through Number with a range check, and every error throws DescriptionError
// prefixed with the line number by Fail.
struct Token {
  std::string Text;
  // Lets an action demand a quoted text, even one that is empty or spells a keyword.
  bool Quoted = false;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw DescriptionError("line " + std::to_string(line) + ": " + what);
}

// Returns 0 to 15, or -1 for a non-hex character; 'B' gives 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts '_' and ':' because ParseHex skips them as separators. The raw action uses this test to
// tell a hex body from a following modifier such as flags.
bool IsHex(const std::string& word) {
  for (char c : word)
    if (HexDigit(c) < 0 && c != '_' && c != ':') return false;
  return !word.empty();
}

// number is used only in error messages.
std::vector<Token> Tokenize(std::string_view line, std::size_t number) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Accepting carriage return as a blank lets lines ending in CRLF parse.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Outside quotes, '#' ends the line; inside quotes it is text.
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.Quoted = true;
      for (++i;; ++i) {
        if (i >= line.size()) Fail(number, "unterminated text");
        c = line[i];
        if (c == '"') {
          ++i;
          break;
        }
        if (c == '\\') {
          if (++i >= line.size()) Fail(number, "unterminated text");
          c = line[i];
          // Takes exactly two hex digits: \x41 gives the byte 0x41.
          if (c == 'x') {
            int high = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            int low = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
            if (high < 0 || low < 0) Fail(number, "bad \\x escape");
            c = static_cast<char>(high * 16 + low);
            i += 2;
          } else if (c != '"' && c != '\\') {
            Fail(number, "unknown escape");
          }
        }
        token.Text.push_back(c);
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token.Text.push_back(line[i++]);
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Takes decimal or 0x-prefixed hex; the whole text must be digits and the value at most max.
// "0x1F" gives 31. "12abc" fails because parsing stops early, and "0x" alone is read as decimal
// and fails. The 64-bit value lets "4294967296" fail the max test instead of wrapping.
std::uint32_t Number(const std::string& text, std::size_t line, std::uint32_t max) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > max)
    Fail(line, "bad number \"" + text + "\"");
  return static_cast<std::uint32_t>(value);
}

// A step: a name followed by any number of [attribute=value(,exact)(,or-empty)].
PathStep ParseStep(const std::string& text, std::size_t line) {
  PathStep step;
  std::size_t open = text.find('[');
  // With no '[', substr(0, npos) takes the whole word as the element name.
  step.Element = text.substr(0, open);
  if (step.Element.empty()) Fail(line, "a step needs an element name");
  while (open != std::string::npos) {
    std::size_t close = text.find(']', open);
    if (close == std::string::npos) Fail(line, "unclosed condition in " + text);
    std::string body = text.substr(open + 1, close - open - 1);
    std::size_t equals = body.find('=');
    // An empty attribute is rejected, but an empty value is allowed.
    if (equals == std::string::npos || equals == 0) Fail(line, "a condition is attribute=value");
    Condition condition;
    condition.Attribute = body.substr(0, equals);
    std::string rest = body.substr(equals + 1);
    std::size_t comma = rest.find(',');
    // Options follow the value after commas: "a=b,exact,or-empty". The value therefore cannot hold
    // ',' or ']'.
    condition.Value = rest.substr(0, comma);
    while (comma != std::string::npos) {
      std::size_t next = rest.find(',', comma + 1);
      // When next is npos, substr takes the rest. A trailing comma yields an empty option, which
      // fails as unknown.
      std::string option = rest.substr(comma + 1, next - comma - 1);
      if (option == "exact")
        condition.Exact = true;
      else if (option == "or-empty")
        condition.OrEmpty = true;
      else
        Fail(line, "unknown condition option " + option);
      comma = next;
    }
    step.Conditions.push_back(std::move(condition));
    // The next condition must start right after ']', as in "p[a=1][b=2]".
    open = close + 1 < text.size() ? close + 1 : std::string::npos;
    if (open != std::string::npos && text[open] != '[') Fail(line, "junk after a condition in " + text);
  }
  return step;
}

class Parser {
 public:
  Description Run(std::string_view text) {
    std::size_t start = 0;
    // Using <= also handles a last line with no newline; the empty piece after a final newline
    // yields no tokens and is skipped.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      tokens_ = Tokenize(text.substr(start, end - start), line_);
      if (!tokens_.empty()) Directive();
      start = end + 1;
    }
    // The result is moved out, so each Parser runs once.
    return std::move(result_);
  }

 private:
  const std::string& Word(std::size_t i) {
    // tokens_ is never empty here, because Directive runs only for lines with tokens.
    if (i >= tokens_.size()) Fail(line_, "missing word after " + tokens_.back().Text);
    return tokens_[i].Text;
  }
  std::uint32_t NumberAt(std::size_t i, std::uint32_t max) { return Number(Word(i), line_, max); }
  void End(std::size_t i) {
    if (i < tokens_.size()) Fail(line_, "unexpected \"" + tokens_[i].Text + "\"");
  }
  // Keeps names in first-mention order, skipping "*" and duplicates.
  void Mention(const std::string& name) {
    if (name == "*") return;
    for (const std::string& known : result_.Elements)
      if (known == name) return;
    result_.Elements.push_back(name);
  }

  void Directive() {
    const std::string& verb = tokens_[0].Text;
    if (verb == "element") {
      for (std::size_t i = 1; i < tokens_.size(); ++i) Mention(tokens_[i].Text);
    } else if (verb == "rule") {
      RuleLine();
    } else if (verb == "root") {
      End(1);
      // emplace replaces any earlier root, so a second root line drops the actions given before
      // it.
      result_.Root.emplace();
      block_ = Block::Root;
    } else if (verb == "start" || verb == "end") {
      ActionLine(verb == "start");
    } else if (verb == "class") {
      // Syntax: class NUMBER LETTER [FLAGS].
      ClassEntry entry;
      entry.LgcElement = static_cast<std::uint16_t>(NumberAt(1, 0xFFFF));
      if (Word(2).size() != 1) Fail(line_, "a class letter is one character");
      entry.Letter = static_cast<std::uint8_t>(Word(2)[0]);
      std::size_t i = 3;
      if (i < tokens_.size()) entry.Flags = static_cast<std::uint8_t>(NumberAt(i++, 0xFF));
      End(i);
      result_.Classes.push_back(entry);
    } else if (verb == "kind10" || verb == "kind11" || verb == "kind13" || verb == "append") {
      // Takes zero or one hex word. kind10 and kind11 replace their bytes, kind13 adds a record,
      // and append concatenates. A bare kind10 line leaves Kind10 empty instead of its four zero
      // bytes.
      Bytes bytes = tokens_.size() > 1 ? ParseHex(Word(1)) : Bytes{};
      End(tokens_.size() > 1 ? 2 : 1);
      if (verb == "kind10")
        result_.Kind10 = bytes;
      else if (verb == "kind11")
        result_.Kind11 = bytes;
      else if (verb == "kind13")
        result_.Kind13.push_back(bytes);
      else
        result_.Append.insert(result_.Append.end(), bytes.begin(), bytes.end());
    } else if (verb == "prefix") {
      PrefixLine();
    } else if (verb == "set") {
      // Syntax: set REGION OFFSET WIDTH VALUE.
      std::string width = Word(3);
      unsigned size = width == "u8" ? 1 : width == "u16" ? 2 : width == "u32" ? 4 : 0;
      if (!size) Fail(line_, "width is u8, u16 or u32");
      // A u32 is handled apart because 1u << 32 is undefined; u8 allows up to 255 and u16 up to
      // 65535.
      std::uint32_t value = NumberAt(4, size == 4 ? 0xFFFFFFFF : (1u << (8 * size)) - 1);
      End(5);
      Patch patch{Word(1), NumberAt(2, 0xFFFFFFFF), {}};
      // Little-endian: set R 0 u16 0x1234 stores 34 12.
      for (unsigned b = 0; b < size; ++b) patch.Data.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
      result_.Patches.push_back(std::move(patch));
    } else if (verb == "patch") {
      result_.Patches.push_back({Word(1), NumberAt(2, 0xFFFFFFFF), ParseHex(Word(3))});
      End(4);
    } else if (verb == "truncate") {
      result_.Truncate = NumberAt(1, 0xFFFFFFFF);
      End(2);
    } else {
      Fail(line_, "unknown directive \"" + verb + "\"");
    }
  }

  // Example: rule a > b[x=1] table second tag 3.
  void RuleLine() {
    Rule rule;
    std::size_t i = 1;
    bool wantStep = true;
    for (; i < tokens_.size(); ++i) {
      const std::string& word = tokens_[i].Text;
      // The words after a path are keywords only where a step is complete:
      // an element may be named "table" (HTML's and CALS's tables are).
      if (!wantStep && (word == "qualifier" || word == "table" || word == "tag")) break;
      if (word == ">") {
        if (wantStep) Fail(line_, "\">\" needs a step before it");
        wantStep = true;
        continue;
      }
      if (!wantStep) Fail(line_, "steps are separated by \">\"");
      rule.Path.push_back(ParseStep(word, line_));
      Mention(rule.Path.back().Element);
      wantStep = false;
    }
    if (rule.Path.empty())
      Fail(line_, "a rule needs a path: rule PATH [qualifier C] [table first|second|third] [tag N]");
    if (wantStep) Fail(line_, "the path ends with \">\": an element must follow it");
    // Each keyword takes exactly one following word; when a keyword repeats, the later value wins.
    while (i < tokens_.size()) {
      const std::string& word = tokens_[i].Text;
      if (word == "qualifier") {
        if (Word(i + 1).size() != 1) Fail(line_, "a qualifier is one character");
        rule.Qualifier = static_cast<std::uint8_t>(Word(i + 1)[0]);
      } else if (word == "table") {
        const std::string& which = Word(i + 1);
        if (which == "first")
          rule.Table = RuleTable::First;
        else if (which == "second")
          rule.Table = RuleTable::Second;
        else if (which == "third")
          rule.Table = RuleTable::Third;
        else
          Fail(line_, "table is first, second or third");
      } else if (word == "tag") {
        rule.Tag = static_cast<std::uint16_t>(NumberAt(i + 1, 0xFFFF));
      } else {
        Fail(line_, "unexpected \"" + word + "\"");
      }
      i += 2;
    }
    result_.Rules.push_back(std::move(rule));
    // The following start and end lines attach to this rule.
    block_ = Block::Rule;
  }

  void ActionLine(bool start) {
    Group* group = nullptr;
    // The pointer stays valid for this call, since nothing is added to Rules until the next rule
    // line.
    if (block_ == Block::Rule)
      group = start ? &result_.Rules.back().Start : &result_.Rules.back().End;
    else if (block_ == Block::Root && start)
      group = &*result_.Root;
    else
      Fail(line_, "an action belongs to a rule (start or end) or to the root (start)");

    const std::string& action = Word(1);
    std::size_t i = 2;
    // Consumes the quoted token at i and advances i past it.
    auto text = [&]() -> std::string {
      if (i >= tokens_.size() || !tokens_[i].Quoted) Fail(line_, action + " takes a quoted text");
      return tokens_[i++].Text;
    };
    Packet packet;
    if (action == "paragraph")
      packet = ParagraphPacket(text());
    else if (action == "span")
      packet = SpanPacket(text());
    else if (action == "text")
      packet = TextPacket(text());
    else if (action == "break")
      packet = BreakPacket();
    else if (action == "attr") {
      std::string name = Word(i);
      if (Word(i + 1) != "up") Fail(line_, "attr NAME up LEVELS");
      packet = AttributePacket(name, static_cast<std::uint16_t>(NumberAt(i + 2, 0xFFFF)));
      i += 3;
    } else if (action == "raw") {
      std::uint16_t code = static_cast<std::uint16_t>(NumberAt(i++, 0xFFFF));
      Bytes body;
      // The body is optional and taken only when the next word looks like hex, so "raw 300 flags
      // 1" keeps flags as a modifier.
      if (i < tokens_.size() && IsHex(tokens_[i].Text)) body = ParseHex(tokens_[i++].Text);
      packet = RawPacket(code, std::move(body));
    } else if (action == "head") {
      // head and count change the group head, create no packet and take no modifiers.
      group->HeadCode = static_cast<std::uint16_t>(NumberAt(2, 0xFFFF));
      End(3);
      return;
    } else if (action == "count") {
      group->HeadCount = static_cast<std::uint16_t>(NumberAt(2, 0xFFFF));
      End(3);
      return;
    } else {
      Fail(line_, "unknown action \"" + action + "\"");
    }
    // Order matters: inherit ORs 0x08 into the flags, while flags sets the whole byte. "inherit
    // flags 1" gives 1, and "flags 1 inherit" gives 9.
    while (i < tokens_.size()) {
      const std::string& word = tokens_[i].Text;
      if (word == "inherit") {
        packet.Flags |= 0x08;
        ++i;
      } else if (word == "flags") {
        packet.Flags = static_cast<std::uint8_t>(NumberAt(i + 1, 0xFF));
        i += 2;
      } else if (word == "length") {
        packet.RawLength = static_cast<std::uint16_t>(NumberAt(i + 1, 0xFFFF));
        i += 2;
      } else {
        Fail(line_, "unexpected \"" + word + "\"");
      }
    }
    group->Packets.push_back(std::move(packet));
  }

  // Each field becomes a patch on region "prefix": magic at 0 (4 bytes), data-offset at 4
  // (little-endian u32), then product, type, major and minor at bytes 8 to 11.
  void PrefixLine() {
    const std::string& field = Word(1);
    Patch patch{"prefix", 0, {}};
    if (field == "magic") {
      patch.Data = ParseHex(Word(2));
      if (patch.Data.size() != 4) Fail(line_, "the magic is 4 bytes");
    } else if (field == "data-offset") {
      patch.Offset = 4;
      std::uint32_t value = NumberAt(2, 0xFFFFFFFF);
      for (int b = 0; b < 4; ++b) patch.Data.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
    } else {
      static const std::pair<const char*, std::uint32_t> kBytes[] = {
          {"product", 8}, {"type", 9}, {"major", 10}, {"minor", 11}};
      for (const auto& [name, at] : kBytes)
        if (field == name) {
          patch.Offset = at;
          patch.Data.push_back(static_cast<std::uint8_t>(NumberAt(2, 0xFF)));
        }
      // Data stays empty only when no name in kBytes matched.
      if (patch.Data.empty()) Fail(line_, "unknown prefix field " + field);
    }
    End(3);
    result_.Patches.push_back(std::move(patch));
  }

  // None holds before any rule or root line, so an action there fails.
  enum class Block { None, Rule, Root };
  Description result_;
  std::vector<Token> tokens_;
  std::size_t line_ = 0;
  Block block_ = Block::None;
};

}  // namespace

// Digits pair up high-first and skip blanks, '_' and ':': "12:ab" gives 12 AB. An odd digit count
// throws. These errors carry no line number.
Bytes ParseHex(std::string_view hex) {
  Bytes bytes;
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '_' || c == ':') continue;
    int digit = HexDigit(c);
    if (digit < 0) throw DescriptionError("bad hex \"" + std::string(hex) + "\"");
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) throw DescriptionError("odd number of hex digits in \"" + std::string(hex) + "\"");
  return bytes;
}

Description ParseDescription(std::string_view text) { return Parser().Run(text); }

}  // namespace mapping_builder
