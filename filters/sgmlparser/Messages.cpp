// The parser's located messages: a text per code, placed in a sentence that
// gives the line, column and name of the source being read, and a location
// record beside it for hosts that print positions their own way.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "EventCodes.h"
#include "SgmlParser.h"
#include "TextString.h"

namespace vx::sgml {
namespace {

constexpr const char16_t* kMessageTexts[] = {
    u"An error of unknown origin has occurred.",
    u"Invalid or missing SGML syntax was detected.",
    u"An unrecognized word or character was detected.",
    u"The end of an insertion or substitution was unexpected.",
    u"An invalid character was detected in a string.",
    u"Attributes were specified where the were not expected.",
    u"An invalid attribute value was specified.",
    u"Too many attribute values were specified.",
    u"An undefined attribute was specified.",
    u"An internal parser error condition was reached.",
    (u"Groups or other markup are nested too deeply: the parser holds 300 states at once, "
     u"which model groups nested about 50 deep fill."),
};
static_assert(SgmlParser::kEngineEntries == 300, "the nesting message names the parser's limit");

constexpr int kMessageCount = static_cast<int>(std::size(kMessageTexts));

// The sentence of a message, by severity and whether the source has a name.
// %l% line, %c% column, %n% name, %t% text; another letter between two "%"
// stands for nothing.
constexpr const char16_t* kFormats[3][2] = {
    {u"Fatal Error (line %l%, column %c%): %t%", u"Fatal Error (line %l%, column %c% in %n%): %t%"},
    {u"Error (line %l%, column %c%): %t%", u"Error (line %l%, column %c% in %n%): %t%"},
    {u"Warning (line %l%, column %c%): %t%", u"Warning (line %l%, column %c% in %n%): %t%"},
};

// Builds a message into a fixed buffer; what does not fit is dropped.
class MessageWriter {
 public:
  static constexpr size_t kUnits = 512;

  void Put(char16_t unit) {
    if (length_ < kUnits) units_[length_++] = unit;
  }
  void Put(const char16_t* text, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(text[i]);
  }
  void PutNumber(int64_t value) {
    if (value < 0) {
      Put(u'-');
      value = -value;
    }
    char16_t digits[24];
    size_t n = 0;
    do {
      digits[n++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (n > 0) Put(digits[--n]);
  }
  const char16_t* Units() const { return units_; }
  size_t Length() const { return length_; }

 private:
  char16_t units_[kUnits];
  size_t length_ = 0;
};

}  // namespace

uint16_t SgmlParser::ReportError(int code, int severity) {
  if (code < 0 || code >= kMessageCount) code = 0;
  const char16_t* text = kMessageTexts[code];
  const InputSource* head = sources_;
  const char16_t* name = head ? head->name.get() : nullptr;
  const int32_t line = head ? head->line + 1 : 1;
  const uint32_t column = head ? head->column : 0;
  const int row = severity < 0 ? 0 : severity == 0 ? 1 : 2;

  MessageWriter writer;
  for (const char16_t* f = kFormats[row][name ? 1 : 0]; *f; ++f) {
    if (*f != u'%') {
      writer.Put(*f);
      continue;
    }
    const char16_t letter = f[1];
    if (letter == 0 || f[2] != u'%') {
      writer.Put(*f);
      continue;
    }
    f += 2;
    switch (letter) {
      case u'l': writer.PutNumber(line); break;
      case u'c': writer.PutNumber(column); break;
      case u'n': {
        // A long name keeps its end, which tells most about it.
        const size_t length = WideLength(name);
        if (length > kMaxMessageName) {
          writer.Put(u"...", 3);
          writer.Put(name + length - (kMaxMessageName - 3), kMaxMessageName - 3);
        } else {
          writer.Put(name, length);
        }
        break;
      }
      case u't': writer.Put(text, WideLength(text)); break;
      default: break;
    }
  }

  // The text goes to the tail; one that would reach into the used part is
  // cut to the room left and the message becomes fatal.
  const int32_t room = std::max(kItemCapacity - itemsUsed_, 0);
  int32_t length = static_cast<int32_t>(writer.Length());
  const bool fatal = severity < 0 || length > room;
  length = std::min(length, room);
  char16_t* tail = items_.get() + kItemCapacity - length;
  std::memcpy(tail, writer.Units(), static_cast<size_t>(length) * sizeof(char16_t));
  textLength_ = length;

  const InputSource* file = InnermostStream();
  location_ = SgmlMessageLocation{};
  location_.code = static_cast<uint16_t>(code);
  location_.severity = static_cast<int16_t>(fatal ? -1 : severity);
  location_.text = text;
  location_.entity = name;
  location_.line = static_cast<uint32_t>(line);
  location_.column = column;
  if (file) {
    location_.file = file->name.get();
    location_.fileLine = static_cast<uint32_t>(file->line + 1);
    location_.fileColumn = file->column;
  }

  record.Code = fatal           ? EventCode::FatalErrorMessage
                : severity == 0 ? EventCode::ErrorMessage
                                : EventCode::WarningMessage;
  record.Tag = 0;
  record.ArgCount = 1;
  record.Args[0] = reinterpret_cast<uintptr_t>(tail);
  record.Args[1] = reinterpret_cast<uintptr_t>(&location_);
  if (fatal) QueueAction(action::EndOfRun);
  return record.Code;
}

}  // namespace vx::sgml
