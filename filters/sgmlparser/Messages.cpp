// The parser's located messages: a text per code, placed in a sentence that
// gives the line, column and name of the source being read, and a location
// record beside it for hosts that print positions their own way.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "EventCodes.h"
#include "SgmlMessageCodes.h"
#include "SgmlParser.h"
#include "TextString.h"

namespace vx::sgml {
namespace {

// Texts by message code (SgmlMessageCodes.h). In a text, %k% stands for the
// message's count and %u% for its character number.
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
    (u"A literal or other markup is too long: the parser holds 16,380 units of markup text at once, "
     u"the text of the entities it refers to included."),
    u"Entity references are nested too deeply: the parser reads 32 entities at once, the main input included.",
    u"The parser cannot get past the error reported above, and stops here.",
    u"A non-SGML character (number %u%) was detected and ignored.",
    u"%k% non-SGML characters (number %u%) were detected and ignored.",
};
static_assert(SgmlParser::kEngineEntries == 300, "the nesting message names the parser's limit");
static_assert(SgmlParser::kItemCapacity == 16380, "the length message names the parser's limit");
static_assert(SgmlParser::kMaxSources == 32, "the entity nesting message names the parser's limit");
static_assert(std::size(kMessageTexts) == SgmlMessageNonSgmlCharacters + 1, "a text for every message code");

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

// Writes `pattern` into `writer`, each %x% placeholder given by `put`; a
// "%" that begins no placeholder stands as it is.
template <typename Put>
void Expand(MessageWriter& writer, const char16_t* pattern, Put put) {
  for (const char16_t* f = pattern; *f; ++f) {
    if (*f != u'%' || f[1] == 0 || f[2] != u'%') {
      writer.Put(*f);
      continue;
    }
    put(f[1]);
    f += 2;
  }
}

}  // namespace

uint16_t SgmlParser::ReportError(int code, int severity, const MessageDetail& detail) {
  if (code < 0 || code >= kMessageCount) code = 0;
  // The places that the message gives are counted now.
  for (InputSource* source = sources_; source; source = source->next) source->Count(CodeChar(13));
  const InputSource* head = sources_;
  const char16_t* name = head ? head->name.get() : nullptr;
  const int32_t line = detail.placed ? detail.line + 1 : head ? head->line + 1 : 1;
  const uint32_t column = detail.placed ? detail.column : head ? head->column : 0;
  const int row = severity < 0 ? 0 : severity == 0 ? 1 : 2;

  MessageWriter text;
  Expand(text, kMessageTexts[code], [&](char16_t letter) {
    if (letter == u'k') text.PutNumber(static_cast<int64_t>(detail.count));
    if (letter == u'u') text.PutNumber(detail.character);
  });
  const size_t textLength = std::min<size_t>(text.Length(), kMaxMessageText);
  std::memcpy(messageText_, text.Units(), textLength * sizeof(char16_t));
  messageText_[textLength] = 0;

  MessageWriter writer;
  Expand(writer, kFormats[row][name ? 1 : 0], [&](char16_t letter) {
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
      case u't': writer.Put(messageText_, WideLength(messageText_)); break;
      default: break;
    }
  });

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
  location_.text = messageText_;
  location_.entity = name;
  location_.line = static_cast<uint32_t>(line);
  location_.column = column;
  if (file) {
    location_.file = file->name.get();
    location_.fileLine = file == head ? static_cast<uint32_t>(line) : static_cast<uint32_t>(file->line + 1);
    location_.fileColumn = file == head ? column : file->column;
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
