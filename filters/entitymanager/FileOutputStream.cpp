/*
 * Opens, closes and abandons the shared output file. Open closes any earlier file first, so one
 * stream object can be reopened.
 */
#include "FileOutputStream.h"

#include "StreamDescription.h"

namespace vx {

int32_t FileOutputStream::Open(const char* path) {
  Close();
  failed_ = false;
  if (!file_.CreateForWriting(path)) return 0;
  StoreDescription(description_, path);
  return 1;
}

void FileOutputStream::Close() {
  description_.Clear();
  description_.Compact();
  file_.Close();
}

void FileOutputStream::Fail() {
  failed_ = true;
  file_.Close();
}

int32_t FileOutputStream::Describe(TextString* target) { return DescribeInto(description_, target); }

}  // namespace vx
