#pragma once
// A text file read as the line-framed text the SGML DTD parser scans: each
// line comes as RS, its characters, RE. Bytes are read one at a time, each
// byte one unit (no decoding); CR LF, LF CR, a lone CR and a lone LF are each
// one line end, and control bytes other than TAB and NUL are dropped.

#include <cstdint>

#include "OwnedString.h"
#include "Streams.h"
#include "platform/buffered_file.h"

namespace vx {

class TextInputStream final : public InputStream {
 public:
  TextInputStream() = default;
  ~TextInputStream() override { Close(); }

  // Opens `path` for reading: 1, or 0 when it cannot be opened.
  int32_t Open(const char* path);
  void Close();

  // Serves ReadText while the file is open; the rest gets the common replies.
  int32_t Read(EventRecord* record) override;
  int16_t GetProgress(int16_t scale) override;
  int32_t Describe(TextString* target) override;

 private:
  // Where the next unit comes from.
  enum LineState : int16_t {
    kAtEnd = -1,     // the file has ended
    kLineStart = 0,  // before the RS of a line
    kPending = 1,    // after the RS; the line's first character is held
    kInLine = 2,     // inside a line
  };
  // What the last line end was, so that its partner byte is folded into it.
  enum FoldState : uint16_t { kNoFold = 0, kAfterCr = 1, kAfterLf = 2 };

  static constexpr int kLineEnd = 10;

  // The next byte, the line-end mark kLineEnd, or -1 at the end of the file.
  int NextChar();
  int32_t ReadText(EventRecord* record);

  int16_t lineState_ = kLineStart;
  uint16_t pending_ = 0;
  uint16_t foldState_ = kNoFold;
  platform::BufferedFile file_;
  OwnedString description_;
};

}  // namespace vx
