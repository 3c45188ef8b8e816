#pragma once
// The two stream interfaces behind the entity manager's read and write
// exports, with the replies every stream gives to what it does not serve.
//
// A stream writes its reply straight into the caller's record; pointers it
// puts there point into the stream's own storage and stay valid until the
// next Read of that stream.

#include <cstdint>

#include "EventRecord.h"
#include "TextString.h"

namespace vx {

class InputStream {
 public:
  virtual ~InputStream() = default;

  // Replaces the request in `record` by its reply; 1, or 0 for a null record.
  // The base answers ReadText with an empty TextData carrying the end mark,
  // ReadRecord with EndOfData, and clears any other record.
  virtual int32_t Read(EventRecord* record);

  // No stream can go back: always 0.
  virtual int32_t Rewind() { return 0; }

  // How much of the input has been read, scaled; -1 when that is not known.
  virtual int16_t GetProgress(int16_t /*scale*/) { return -1; }

  // Copies the stream's description (its file name) into `target`: 1 when
  // one was copied; otherwise `target` is emptied and the answer is 0.
  virtual int32_t Describe(TextString* target);
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;

  // Consumes the record; the base clears it and answers 1 (0 for a null
  // record).
  virtual int32_t Write(EventRecord* record);

  virtual int32_t Describe(TextString* target);
};

// The reply of a stream that consumed a record: Code, Tag and ArgCount 0.
void ClearRecord(EventRecord* record);

}  // namespace vx
