/*
 * Turns a byte file into line-framed 16-bit text for ReadText requests. NextChar folds line-end
 * pairs and drops control bytes. ReadText runs a small state machine that wraps each line in RS
 * and RE, copying plain bytes straight from the file's buffer. Both states persist between
 * requests, so a line may span several reads; Open resets them.
 */
#include "TextInputStream.h"

#include <algorithm>

#include "EventCodes.h"
#include "Progress.h"
#include "StreamDescription.h"

namespace vx {

namespace {
constexpr char16_t kRecordStart = 10;  // RS
constexpr char16_t kRecordEnd = 13;    // RE
}  // namespace

int32_t TextInputStream::Open(const char* path) {
  Close();
  if (!file_.OpenForReading(path)) return 0;
  StoreDescription(description_, path);
  lineState_ = kLineStart;
  foldState_ = kNoFold;
  return 1;
}

void TextInputStream::Close() {
  description_.Clear();
  description_.Compact();
  file_.Close();
}

int TextInputStream::NextChar() {
  for (;;) {
    const int byte = file_.ReadByte();
    if (byte < 0) {
      foldState_ = kNoFold;
      return -1;
    }
    if (byte == '\n') {
      if (foldState_ == kAfterCr) {
        foldState_ = kNoFold;
        // The LF of a CR LF pair is swallowed, because its line end was already reported with the
        // CR.
        continue;
      }
      foldState_ = kAfterLf;
      return kLineEnd;
    }
    if (byte == '\r') {
      if (foldState_ == kAfterLf) {
        foldState_ = kNoFold;
        continue;
      }
      foldState_ = kAfterCr;
      return kLineEnd;
    }
    foldState_ = kNoFold;
    // NUL reaches the parser, which reports it where it stands: dropped
    // here, it would join the text around it unseen.
    if (byte < 32 && byte != '\t' && byte != 0) continue;
    return byte;
  }
}

int32_t TextInputStream::Read(EventRecord* record) {
  if (record != nullptr && record->Code == EventCode::ReadText && file_.IsOpen()) return ReadText(record);
  return InputStream::Read(record);
}

int32_t TextInputStream::ReadText(EventRecord* record) {
  char16_t* units = reinterpret_cast<char16_t*>(record->Args[2]);
  // The free count is a signed 16-bit number: above 32,767 it is negative.
  int32_t limit = static_cast<int16_t>(SlotLow16(record->Args[3]));
  // Without a target buffer nothing is written; a negative limit likewise stops the loop at once.
  if (units == nullptr) limit = 0;

  record->Code = EventCode::TextData;
  // The request's read tag moves to the reply's Tag before Args[1] is reused for the end mark.
  record->Tag = record->Args[1];
  record->ArgCount = 2;
  bool endMark = false;
  int32_t count = 0;
  while (count < limit && !endMark) {
    switch (lineState_) {
      case kLineStart: {
        const int c = NextChar();
        if (c < 0) {
          lineState_ = kAtEnd;
          endMark = true;
          break;
        }
        // RS is emitted only after a character or line end has been read, so an empty file yields
        // no line at all.
        units[count++] = kRecordStart;
        // The character is held because the RS may have used the last free slot of this request.
        pending_ = static_cast<uint16_t>(c);
        lineState_ = kPending;
        break;
      }
      case kPending:
        if (pending_ == kLineEnd) {
          units[count++] = kRecordEnd;
          lineState_ = kLineStart;
        } else {
          units[count++] = pending_;
          lineState_ = kInLine;
        }
        break;
      case kInLine: {
        // The buffered run of bytes that stand for themselves, at once.
        const unsigned char* bytes = file_.Buffered();
        // The run is bounded both by the buffered bytes and by the free slots left in this
        // request.
        const size_t run = std::min<size_t>(file_.BufferedCount(), static_cast<size_t>(limit - count));
        size_t taken = 0;
        while (taken < run && (bytes[taken] >= 32 || bytes[taken] == '\t')) {
          units[count + static_cast<int32_t>(taken)] = bytes[taken];
          ++taken;
        }
        if (taken > 0) {
          file_.Skip(taken);
          count += static_cast<int32_t>(taken);
          // Plain bytes break any CR/LF pairing, just as NextChar would have done for each one.
          foldState_ = kNoFold;
          break;
        }
        const int c = NextChar();
        if (c == kLineEnd) {
          units[count++] = kRecordEnd;
          lineState_ = kLineStart;
        } else if (c < 0) {
          // A last line with no line end is still closed with RE before the end mark.
          units[count++] = kRecordEnd;
          lineState_ = kAtEnd;
          endMark = true;
        } else {
          units[count++] = static_cast<char16_t>(c);
        }
        break;
      }
      default:  // kAtEnd
        endMark = true;
        break;
    }
  }
  record->Args[0] = static_cast<uintptr_t>(count);
  record->Args[1] = endMark ? 1 : 0;
  // A read error shows as the end of the file: report it with the end mark.
  return endMark && file_.HasError() ? 0 : 1;
}

int16_t TextInputStream::GetProgress(int16_t scale) {
  if (!file_.IsOpen() || file_.Size() < 0) return -1;
  return ScaledProgress(file_.Position(), file_.Size(), scale);
}

int32_t TextInputStream::Describe(TextString* target) { return DescribeInto(description_, target); }

}  // namespace vx
