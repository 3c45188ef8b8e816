// The description language of the test LGC builder: one declaration a line,
// close to SGML markup declarations, plus "raw" lines for what a test needs
// outside the conventions.
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "lgc_builder.h"

namespace lgcbuild {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw DescriptionError(what); }

// '#' and '-' are not delimiters, so "#PCDATA" and names such as "a-b" are read whole.
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '|' || c == ',' || c == '&' || c == '?' || c == '+' || c == '*' || c == '"';
}

std::string Upper(std::string text) {
  // The cast keeps bytes from 0x80 up out of toupper's undefined negative range.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A cursor over one line.
class Cursor {
 public:
  // Keeps only a reference to the line, so the line must outlive the cursor.
  explicit Cursor(const std::string& text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // A '#' after blanks ends the line, so any place that checks AtEnd allows a trailing comment.
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size() || text_[pos_] == '#';
  }
  char Peek() {
    SkipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  // Does not skip blanks, so it sees only what directly follows the cursor. "a ?" therefore reads
  // no occurrence, and the '?' then fails as a connector.
  char PeekAt(size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  void Expect(char c) {
    // The column is 1-based and counts after the blanks that Peek skipped.
    if (!Accept(c)) Fail(std::string("expected '") + c + "' at column " + std::to_string(pos_ + 1));
  }
  // A name: up to a blank or a model delimiter.
  std::string Name() {
    SkipBlanks();
    size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) && !IsDelimiter(text_[pos_]))
      ++pos_;
    // Fails at a delimiter or at the end of the line, for example on "()".
    if (start == pos_) Fail("expected a name at column " + std::to_string(pos_ + 1));
    return text_.substr(start, pos_ - start);
  }
  // A word: up to a blank (attribute names may hold any other byte).
  std::string Word() {
    SkipBlanks();
    size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (start == pos_) Fail("expected a word at column " + std::to_string(pos_ + 1));
    return text_.substr(start, pos_ - start);
  }
  // A quoted text with the escapes \" \\ \xHH.
  std::string Quoted() {
    // Expect skips the blanks before the opening quote; blanks inside the quotes are kept as they
    // are.
    Expect('"');
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated text");
      char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated escape");
      char e = text_[pos_++];
      if (e == '"' || e == '\\') {
        out += e;
      } else if (e == 'x' && pos_ + 2 <= text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])) &&
                 std::isxdigit(static_cast<unsigned char>(text_[pos_ + 1]))) {
        out += char(std::strtoul(text_.substr(pos_, 2).c_str(), nullptr, 16));
        pos_ += 2;
      } else {
        Fail(std::string("unknown escape \\") + e);
      }
    }
  }
  // A quoted text or a bare word.
  std::string Value() { return Peek() == '"' ? Quoted() : Word(); }
  void ExpectEnd() {
    if (!AtEnd()) Fail("unexpected text at column " + std::to_string(pos_ + 1));
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

unsigned long Number(const std::string& word, unsigned long max) {
  char* end = nullptr;
  // Base 0: a "0x" prefix reads as hex and a leading 0 as octal, so "08" leaves end on the '8' and
  // is refused.
  unsigned long value = std::strtoul(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || value > max) Fail("bad number \"" + word + "\"");
  return value;
}

Occurrence ReadOccurrence(Cursor& in) {
  if (in.PeekAt(0) == '?') return in.Accept('?'), Occurrence::Optional;
  // A '+' directly followed by '(' is an inclusion, not an occurrence: "(a)+(i)" gives a group
  // with occurrence One and the inclusion i.
  if (in.PeekAt(0) == '+' && in.PeekAt(1) != '(') return in.Accept('+'), Occurrence::Plus;
  if (in.PeekAt(0) == '*') return in.Accept('*'), Occurrence::Star;
  return Occurrence::One;
}

// "(" token (connector token)* ")" occurrence: the cursor is on "(".
ModelToken ReadGroup(Cursor& in) {
  ModelToken group;
  in.Expect('(');
  char connector = 0;
  while (true) {
    ModelToken token;
    if (in.Peek() == '(') {
      // A nested group reads its own occurrence at the end of the recursive call.
      token = ReadGroup(in);
    } else {
      token.name = in.Name();
      // Any '#' token other than #PCDATA is refused. The comparison ignores case, and the stored
      // spelling is the upper-case one the compiler looks for.
      if (token.name[0] == '#' && Upper(token.name) != "#PCDATA") Fail("unknown token " + token.name);
      if (Upper(token.name) == "#PCDATA") token.name = "#PCDATA";
      token.occurrence = ReadOccurrence(in);
    }
    group.children.push_back(std::move(token));
    char c = in.Peek();
    if (c == ')') break;
    if (c != ',' && c != '|' && c != '&') Fail(std::string("expected a connector or ')', got '") + c + "'");
    // The first connector fixes the group's kind: "(a, b | c)" is refused.
    if (connector && c != connector) Fail("mixed connectors in one group");
    connector = c;
    in.Accept(c);
  }
  in.Expect(')');
  // A single-token group has no connector and is given ','.
  group.connector = connector ? connector : ',';
  group.occurrence = ReadOccurrence(in);
  return group;
}

// "(" name (connector name)* ")": element lists and name groups.
std::vector<std::string> ReadNameList(Cursor& in) {
  std::vector<std::string> names;
  in.Expect('(');
  while (true) {
    names.push_back(in.Name());
    char c = in.Peek();
    if (c == ')') break;
    if (c != ',' && c != '|' && c != '&') Fail("expected a connector in a name list");
    in.Accept(c);
  }
  in.Expect(')');
  return names;
}

void ReadElement(LgcDescription& d, Cursor& in) {
  ElementDecl decl;
  if (in.Peek() == '(')
    decl.names = ReadNameList(in);
  else
    decl.names.push_back(in.Name());
  // "- O": accepted, written nowhere.
  for (int i = 0; i < 2; ++i) {
    char c = in.Peek();
    if ((c == '-' || c == 'O' || c == 'o') && (in.PeekAt(1) == ' ' || in.PeekAt(1) == '\t')) {
      in.Word();
    } else if (i == 1) {
      Fail("one minimization flag without the other");
    } else {
      break;
    }
  }
  if (in.Peek() == '(') {
    decl.model.kind = ContentModel::Kind::Group;
    decl.model.group = ReadGroup(in);
  } else {
    std::string keyword = Upper(in.Name());
    if (keyword == "EMPTY")
      decl.model.kind = ContentModel::Kind::Empty;
    else if (keyword == "CDATA")
      decl.model.kind = ContentModel::Kind::Cdata;
    else if (keyword == "RCDATA")
      decl.model.kind = ContentModel::Kind::Rcdata;
    else if (keyword == "ANY")
      decl.model.kind = ContentModel::Kind::Any;
    else
      Fail("unknown declared content " + keyword);
  }
  // After the model, any number of +(…) and -(…) lists in any order. Accept consumes the sign
  // before the '(' is checked.
  while (!in.AtEnd()) {
    char c = in.Peek();
    in.Accept(c);
    if (c == '+' && in.Peek() == '(') {
      auto names = ReadNameList(in);
      decl.inclusions.insert(decl.inclusions.end(), names.begin(), names.end());
    } else if (c == '-' && in.Peek() == '(') {
      auto names = ReadNameList(in);
      decl.exclusions.insert(decl.exclusions.end(), names.begin(), names.end());
    } else {
      Fail("expected +(...) or -(...) after the model");
    }
  }
  d.elements.push_back(std::move(decl));
}

void ReadAttlist(LgcDescription& d, Cursor& in) {
  AttributeDecl attr;
  // The element is not checked here; an unknown element is refused later, when the builder looks
  // it up.
  attr.element = in.Name();
  // Word, not Name, so attribute names may contain delimiter bytes such as "a[".
  attr.name = in.Word();
  if (in.Peek() == '(') {
    attr.tokens = ReadNameList(in);
  } else {
    attr.keyword = Upper(in.Name());
    if (attr.keyword == "NOTATION") ReadNameList(in);  // its names are not stored
  }
  // Peek does not treat '#' as a comment, so a default keyword is read here.
  if (in.Peek() == '#') {
    std::string keyword = Upper(in.Word());
    if (keyword == "#FIXED") {
      // #FIXED is stored like a plain default value: kind 0 with its text.
      attr.defaultKind = DefaultKind::Value;
      attr.value = in.Value();
    } else if (keyword == "#CONREF") {
      attr.defaultKind = DefaultKind::Conref;
    } else if (keyword == "#CURRENT") {
      attr.defaultKind = DefaultKind::Current;
    } else if (keyword == "#IMPLIED") {
      attr.defaultKind = DefaultKind::Implied;
    } else if (keyword == "#REQUIRED") {
      attr.defaultKind = DefaultKind::Required;
    } else {
      Fail("unknown default " + keyword);
    }
  } else {
    attr.defaultKind = DefaultKind::Value;
    attr.value = in.Value();
  }
  in.ExpectEnd();
  d.attributes.push_back(std::move(attr));
}

std::vector<uint8_t> HexBytes(Cursor& in) {
  std::vector<uint8_t> bytes;
  while (!in.AtEnd()) {
    std::string word = in.Word();
    // Each word is a run of digit pairs: "0a0B ff" gives three bytes. Every pair goes through
    // Number with a "0x" prefix, so a non-hex pair is refused.
    if (word.size() % 2) Fail("odd number of hex digits in " + word);
    for (size_t i = 0; i < word.size(); i += 2) bytes.push_back(uint8_t(Number("0x" + word.substr(i, 2), 255)));
  }
  return bytes;
}

int Position(Cursor& in) { return int(Number(in.Word(), 27)); }

void ReadRaw(LgcDescription& d, Cursor& in) {
  std::string what = in.Word();
  RawOptions& raw = d.raw;
  if (what == "magic") {
    std::array<uint8_t, 4> magic{};
    for (auto& b : magic) b = uint8_t(Number(in.Word(), 255));
    raw.magic = magic;
  } else if (what == "product") {
    raw.product = uint8_t(Number(in.Word(), 255));
  } else if (what == "type") {
    raw.fileType = uint8_t(Number(in.Word(), 255));
  } else if (what == "workarea") {
    raw.workAreaSize = uint16_t(Number(in.Word(), 0xFFFF));
  } else if (what == "modelflags") {
    raw.modelFlags = uint16_t(Number(in.Word(), 0xFFFF));
  } else if (what == "stop") {
    std::string word = in.Word();
    // "header" maps to -1, which makes Write emit only the file header.
    raw.stopAfter = word == "header" ? -1 : int(Number(word, 27));
  } else if (what == "trailing") {
    raw.trailing = HexBytes(in);
    // HexBytes has already read to the end of the line, so ExpectEnd is not needed.
    return;
  } else if (what == "number") {
    int p = Position(in);
    raw.sectionNumber[p] = uint8_t(Number(in.Word(), 255));
  } else if (what == "count") {
    int p = Position(in);
    raw.sectionCount[p] = uint16_t(Number(in.Word(), 0xFFFF));
  } else if (what == "body") {
    int p = Position(in);
    raw.sectionBody[p] = HexBytes(in);
    return;
  } else if (what == "name") {
    // Only records 0 and 1 can be renamed.
    uint16_t id = uint16_t(Number(in.Word(), 1));
    raw.elementNames[id] = in.Value();
  } else {
    Fail("unknown raw option " + what);
  }
  in.ExpectEnd();
}

// Maps model names to their bits; any other word is read as a number.
const std::map<std::string, uint16_t>& ModelNames() {
  static const std::map<std::string, uint16_t> names = {
      {"ctbl", 0x01}, {"cals", 0x02}, {"sw", 0x08}, {"grid", 0x20}, {"html", 0x40}};
  return names;
}

}  // namespace

void ApplyDescriptionLine(LgcDescription& d, const std::string& line) {
  Cursor in(line);
  // A blank line or a comment line changes nothing.
  if (in.AtEnd()) return;
  std::string keyword = in.Word();
  if (keyword == "version") {
    std::string word = in.Word();
    size_t dot = word.find('.');
    // A single number packs major and minor as major << 8 | minor: "0x1FF" gives 1 and 0xFF, the
    // same as "1.255".
    if (dot == std::string::npos) {
      unsigned long v = Number(word, 0xFFFF);
      d.major = uint8_t(v >> 8);
      d.minor = uint8_t(v);
    } else {
      d.major = uint8_t(Number(word.substr(0, dot), 255));
      d.minor = uint8_t(Number(word.substr(dot + 1), 255));
    }
  } else if (keyword == "models") {
    // Each models line replaces the earlier bits instead of adding to them; the features line does
    // the same with its default of 2.
    d.models = 0;
    while (!in.AtEnd()) {
      std::string word = in.Word();
      auto it = ModelNames().find(word);
      d.models |= it != ModelNames().end() ? it->second : uint16_t(Number(word, 0xFFFF));
    }
    return;
  } else if (keyword == "features") {
    d.features = 0;
    while (!in.AtEnd()) {
      std::string word = in.Word();
      d.features |= word == "shorttag" ? uint16_t(0x08) : uint16_t(Number(word, 0xFFFF));
    }
    return;
  } else if (keyword == "doctype") {
    d.doctype = in.Name();
  } else if (keyword == "unsorted") {
    d.unsorted = true;
  } else if (keyword == "element") {
    ReadElement(d, in);
    return;
  } else if (keyword == "attlist") {
    ReadAttlist(d, in);
    return;
  } else if (keyword == "entity") {
    EntityDecl entity;
    entity.name = in.Word();
    // An optional "kind N" comes before the quoted text; without it, the kind stays 0.
    if (in.Peek() != '"') {
      if (in.Word() != "kind") Fail("expected kind N or a text");
      entity.kind = uint8_t(Number(in.Word(), 255));
    }
    entity.text = in.Quoted();
    d.entities.push_back(std::move(entity));
  } else if (keyword == "class") {
    std::string byte = in.Word();
    // The byte may be written as a quoted character, 'c', or as a number.
    uint8_t value =
        byte.size() == 3 && byte[0] == '\'' && byte[2] == '\'' ? uint8_t(byte[1]) : uint8_t(Number(byte, 255));
    d.classes.emplace_back(value, uint16_t(Number(in.Word(), 0xFFFF)));
  } else if (keyword == "raw") {
    ReadRaw(d, in);
    return;
  } else {
    Fail("unknown keyword " + keyword);
  }
  // Reached only by keywords whose readers leave the rest of the line unchecked.
  in.ExpectEnd();
}

LgcDescription ParseDescription(const std::string& text) {
  LgcDescription d;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Line numbers start at 1 and include blank and comment lines. Only DescriptionError gets the
  // line prefix, and lines already applied stay in d when the error is thrown.
  while (std::getline(lines, line)) {
    ++number;
    try {
      ApplyDescriptionLine(d, line);
    } catch (const DescriptionError& e) {
      throw DescriptionError("line " + std::to_string(number) + ": " + e.what());
    }
  }
  return d;
}

LgcDescription& LgcDescription::Element(const std::string& text) {
  // Goes through the parser, so the C++ form takes exactly the description syntax.
  ApplyDescriptionLine(*this, "element " + text);
  return *this;
}

LgcDescription& LgcDescription::Attlist(const std::string& text) {
  ApplyDescriptionLine(*this, "attlist " + text);
  return *this;
}

LgcDescription& LgcDescription::Entity(const std::string& name, const std::string& text, uint8_t kind) {
  // Stores the text as it is, with no escape processing, unlike the quoted text of an entity line.
  entities.push_back({name, kind, text});
  return *this;
}

LgcDescription& LgcDescription::Class(uint8_t byte, uint16_t bits) {
  classes.emplace_back(byte, bits);
  return *this;
}

}  // namespace lgcbuild
