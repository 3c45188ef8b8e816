#pragma once
// Reads a binary event file back record by record. The stream reads ahead
// into a buffer of words and hands out pointers into it, so a delivered
// record stays valid until the next Read. The buffer grows, only when one
// record does not fit, up to the longest record a file can hold.
//
// Every record is checked before it is delivered. A file that does not begin
// with a storable code, and a record that is no record, are answered with one
// message record, "Error - Unknown File Format", after the records before it;
// a file that ends without the stored EndOfData that ends every file of this
// system (after whole records, inside a record or inside a word), with
// "Error - Unexpected End of File"; a file that goes on after that EndOfData,
// with "Error - Data After End-of-Data Record" in its place. Every later read
// gets EndOfData, as it does after a stored EndOfData. A read error, or no
// memory for a long record, ends the reading with the first message, and the
// read that met it answers 0.

#include <cstdint>

#include "OwnedString.h"
#include "Streams.h"
#include "platform/buffered_file.h"

namespace vx {

// The buffer of every binary input stream the library makes, in words.
inline constexpr uint32_t kBinaryInputWords = 4096;

class BinaryInputStream final : public InputStream {
 public:
  explicit BinaryInputStream(uint32_t capacityWords = kBinaryInputWords);
  ~BinaryInputStream() override;

  // Opens `path` and reads its first words: 1, or 0 when the file cannot be
  // opened or read, or when the stream has no buffer. A foreign file opens
  // and reads as the message record.
  int32_t Open(const char* path);
  void Close();

  // Serves ReadRecord; the rest gets the common replies.
  int32_t Read(EventRecord* record) override;
  int16_t GetProgress(int16_t scale) override;
  int32_t Describe(TextString* target) override;

 private:
  // Moves the unread words to the buffer's start and reads on until it is
  // full or the file ends (the file is then closed). False after a read
  // error.
  bool Fill();
  // Whether the file ends with the record of `words` words at the buffer's
  // next word (reading on to see; a read error counts as no end).
  bool EndsTheFile(uint32_t words);
  // Doubles the buffer, up to the longest record; false when it cannot.
  bool Grow();
  int32_t ReadRecord(EventRecord* record);
  void Deliver(EventRecord* record, uintptr_t tag, uint32_t words);
  void ReplyEnd(EventRecord* record, uintptr_t tag);
  // Ends the reading with a message record of `text`, written into the
  // buffer.
  void ReplyMessage(EventRecord* record, uintptr_t tag, const char* text);

  char16_t* buffer_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t next_ = 0;       // index of the next unread word
  uint32_t available_ = 0;  // unread words from next_ on
  bool oddByte_ = false;    // the file ended inside a word
  bool foreign_ = false;    // the first read gets the message record
  bool ended_ = true;       // every read gets EndOfData (also with no file opened)
  bool readError_ = false;
  platform::BufferedFile file_;
  OwnedString description_;
};

}  // namespace vx
