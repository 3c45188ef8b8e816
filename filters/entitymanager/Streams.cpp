/*
 * Default replies for requests a stream does not serve: input answers reads with an immediate end,
 * and output swallows every record.
 */
#include "Streams.h"

#include "EventCodes.h"
#include "StreamDescription.h"

namespace vx {

void ClearRecord(EventRecord* record) {
  record->Code = 0;
  record->Tag = 0;
  record->ArgCount = 0;
}

int32_t InputStream::Read(EventRecord* record) {
  if (record == nullptr) return 0;
  // The reply echoes the request's read tag, which the reply then overwrites.
  const uintptr_t tag = record->Args[1];
  switch (record->Code) {
    case EventCode::ReadText:
      record->Code = EventCode::TextData;
      record->ArgCount = 2;
      record->Tag = tag;
      record->Args[0] = 0;  // no units
      record->Args[1] = 1;  // end mark
      break;
    case EventCode::ReadRecord:
      record->Code = EventCode::EndOfData;
      record->ArgCount = 0;
      record->Tag = tag;
      break;
    // Unknown requests get the consumed-record reply rather than a failure, so Read still answers
    // 1.
    default: ClearRecord(record); break;
  }
  return 1;
}

int32_t InputStream::Describe(TextString* target) { return DescribeNothing(target); }

int32_t OutputStream::Write(EventRecord* record) {
  if (record == nullptr) return 0;
  // Clearing the record is the whole reply, so a base output stream drops whatever it is given.
  ClearRecord(record);
  return 1;
}

int32_t OutputStream::Describe(TextString* target) { return DescribeNothing(target); }

}  // namespace vx
