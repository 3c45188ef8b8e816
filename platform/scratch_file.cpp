#include "platform/scratch_file.h"

namespace platform {

bool ScratchFile::Create() {
  Close();
  ErrorCode error = kNoError;
  file_ = TemporaryFile::Create(prefix_, error);
  if (!file_.IsOpen()) return false;
  file_.RemoveName();
  return true;
}

bool ScratchFile::WriteAll(const void* data, std::size_t count) {
  if (!file_.IsOpen()) return false;
  const Transfer put = WriteFile(file_.Handle(), data, count);
  return put.Error == kNoError && put.Count == count;
}

bool ScratchFile::ReadExact(void* data, std::size_t count) {
  if (!file_.IsOpen()) return false;
  const Transfer got = ReadFile(file_.Handle(), data, count);
  return got.Error == kNoError && got.Count == count;
}

bool ScratchFile::Rewind() {
  return file_.IsOpen() && SeekFile(file_.Handle(), 0, SeekFrom::Start).Error == kNoError;
}

}  // namespace platform
