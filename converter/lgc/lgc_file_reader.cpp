/*
 * Reads, skips and rewinds an open LGC file. It tracks the position against the size seen at open,
 * so no walk passes that end.
 */
#include "converter/lgc/lgc_file_reader.h"

#include "converter/lgc/lgc_status.h"

namespace sg2prs::lgc {

uint16_t LgcFileReader::Read(void* buffer, size_t count) {
  if (count > uint64_t(Remaining())) return kLgcNotLgcFile;
  platform::Transfer t = platform::ReadFile(file_, buffer, count);
  // The position moves by what was actually read, even on an error or a short read, so Remaining
  // stays true.
  position_ += int64_t(t.Count);
  if (t.Error != platform::kNoError) return kLgcReadError;
  return t.Count == count ? kLgcLoaded : kLgcNotLgcFile;
}

uint16_t LgcFileReader::Skip(uint64_t count) {
  if (count > uint64_t(Remaining())) return kLgcNotLgcFile;
  if (count == 0) return kLgcLoaded;
  // The new position is taken from the platform's answer, not added up here.
  platform::FilePosition p = platform::SeekFile(file_, int64_t(count), platform::SeekFrom::Current);
  if (p.Offset < 0) return kLgcReadError;
  position_ = p.Offset;
  return kLgcLoaded;
}

uint16_t LgcFileReader::Rewind() {
  platform::FilePosition p = platform::SeekFile(file_, 0, platform::SeekFrom::Start);
  if (p.Offset != 0) return kLgcReadError;
  position_ = 0;
  return kLgcLoaded;
}

}  // namespace sg2prs::lgc
