/*
 * Reduces an ESIS stream and a converted output to one text, so that the two can be compared.
 * ContentText gathers data characters and start and end marks and folds white space. ContentOfEsis
 * decodes the escapes of "-" lines and turns "(" and ")" lines into marks, writing a blank for
 * each left-out element. ContentOfOutput undoes the output's doubled brackets and "<@nnn>"
 * escapes, reads "<(" and "<)" marks as events, and turns table markup into blanks.
 */
#include "tests/reference/content.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace reference {

namespace {

// Collects events and data, white space made one blank, and none next to an
// event or at either end.
class ContentText {
 public:
  // White space only sets a flag. A blank is written before the next visible character only if the
  // text is not empty and no event came just before, so " a \n b " becomes "a b".
  void Data(char c) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank_ = true;
      return;
    }
    if (blank_ && !text_.empty() && !afterEvent_) text_ += ' ';
    blank_ = afterEvent_ = false;
    text_ += c;
  }
  // Clearing the flag drops a blank that came just before a mark: "a <(X>" is written as "a<(X>".
  void Event(bool start, const std::string& name) {
    blank_ = false;
    afterEvent_ = true;
    text_ += std::string(start ? "<(" : "<)") + name + ">";
  }
  // A left-out element separates its neighbours' data as white space does.
  void Blank() { blank_ = true; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool blank_ = false;
  bool afterEvent_ = false;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The data of one "-" line: "\n" a record end, "\\" a backslash, "\|" the
// bounds of system data, "\nnn" a character in octal, "\#n;" one in
// decimal.
void DecodeEsisData(const std::string& line, ContentText& content) {
  // Decoding starts at 1 so that the leading "-" is skipped.
  for (std::size_t at = 1; at < line.size(); ++at) {
    // A backslash that ends the line is kept as data.
    if (line[at] != '\\' || at + 1 == line.size()) {
      content.Data(line[at]);
      continue;
    }
    const char next = line[++at];
    if (next == 'n') {
      content.Data('\n');
    } else if (next == '|') {
    } else if (next == '#') {
      const std::size_t end = line.find(';', at);
      // "\#10;" becomes character 10, a newline, which Data then counts as white space.
      content.Data(static_cast<char>(std::stoi(line.substr(at + 1, end - at - 1))));
      at = end;
    } else if (IsOctal(next) && at + 2 < line.size() && IsOctal(line[at + 1]) && IsOctal(line[at + 2])) {
      content.Data(static_cast<char>(std::stoi(line.substr(at, 3), nullptr, 8)));
      at += 2;
    } else {
      content.Data(next);
    }
  }
}

}  // namespace

// Only "-", "(" and ")" lines count; attribute lines and all other lines are skipped.
std::string ContentOfEsis(const std::string& esis, const std::set<std::string>& leftOut) {
  ContentText content;
  std::istringstream lines(esis);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] == '-') {
      DecodeEsisData(line, content);
    } else if (line[0] == '(' || line[0] == ')') {
      // Names are upper-cased so that they match leftOut, which is given in upper case, and the
      // output's marks, which are upper-cased too.
      const std::string name = Upper(line.substr(1));
      if (leftOut.count(name))
        content.Blank();
      else
        content.Event(line[0] == '(', name);
    }
  }
  return content.Text();
}

std::string ContentOfOutput(const std::string& output) {
  ContentText content;
  for (std::size_t at = 0; at < output.size(); ++at) {
    const char c = output[at];
    if (output.compare(at, 4, "\r\n\r\n") == 0 && output.compare(at + 4, 1, "@") == 0) {
      // A piece of table markup. What follows it on its line is the next
      // piece's, but for the table's head.
      static const std::regex piece(R"(^@(Z_TBL_BEG = [^\r]*|Z_TBL_[A-Z_]+ =( [HV]JOINED)?|Table Text = ?))");
      std::smatch found;
      // The regex looks only at the next 512 bytes and must match at their start.
      const std::string rest = output.substr(at + 4, 512);
      if (std::regex_search(rest, found, piece)) {
        content.Blank();
        // For "\r\n\r\n@Table Text = " the match is 14 bytes long, so at moves forward 17 bytes to
        // the last byte of the piece, and the loop's increment then steps past it.
        at += 4 + found.length() - 1;
        continue;
      }
    }
    // A doubled "<" or ">" stands for one bracket of the document's text.
    if ((c == '<' || c == '>') && at + 1 < output.size() && output[at + 1] == c) {
      content.Data(c);
      ++at;
      continue;
    }
    if (c == '<' && at + 1 < output.size()) {
      const char next = output[at + 1];
      const std::size_t end = output.find('>', at);
      if ((next == '(' || next == ')') && end != std::string::npos) {
        content.Event(next == '(', Upper(output.substr(at + 2, end - at - 2)));
        at = end;
        continue;
      }
      // The escape must have exactly three digits between "<@" and ">", read in decimal: "<@010>"
      // is character 10.
      if (next == '@' && end == at + 5) {
        content.Data(static_cast<char>(std::stoi(output.substr(at + 2, 3))));
        at = end;
        continue;
      }
    }
    // A lone "<" that starts no mark or escape is plain data.
    content.Data(c);
  }
  return content.Text();
}

const std::set<std::string>& CalsModelElements() {
  static const std::set<std::string> elements = {"TGROUP", "COLSPEC", "SPANSPEC", "THEAD",
                                                 "TFOOT",  "TBODY",   "ROW",      "ENTRY"};
  return elements;
}

}  // namespace reference
