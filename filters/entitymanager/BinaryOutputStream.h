#pragma once
// Writes DTD events as a binary event file: one record per event, words low
// byte first. A code the file cannot hold is refused without closing the
// file; EndOfData is stored and closes it.

#include <cstdint>

#include "FileOutputStream.h"

namespace vx {

class BinaryOutputStream final : public FileOutputStream {
 public:
  // 1 when the record was stored. A refused record (an unstorable code, a
  // string longer than a record holds, a null text) answers 0 and leaves the
  // file open. A byte that fails to be written closes the file, and that
  // write and every later one answer 0. After EndOfData has closed the file
  // cleanly, later writes get the common reply.
  int32_t Write(EventRecord* record) override;

 private:
  int32_t Store(const EventRecord& record);
  bool PutWord(uint16_t word);
  bool PutWords(const char16_t* words, uint32_t count);
};

}  // namespace vx
