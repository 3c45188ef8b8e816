#pragma once
// What the stream tests share: request records, and files as bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "EventRecord.h"
#include "tests/support/scratch_directory.h"

namespace vx::test {

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A record of the given code and argument slots, Tag 0, the rest zero.
EventRecord MakeRecord(uint16_t code, std::initializer_list<uintptr_t> args = {});

// The DTD writer's read request: ReadRecord with the read tag in Args[1].
inline EventRecord ReadRecordRequest(uintptr_t readTag = 1) { return MakeRecord(EventCode::ReadRecord, {0, readTag}); }

// The DTD parser's read request for up to `free` units into `units`.
inline EventRecord ReadTextRequest(char16_t* units, uintptr_t free, uintptr_t readTag = 1) {
  return MakeRecord(EventCode::ReadText, {0, readTag, reinterpret_cast<uintptr_t>(units), free});
}

}  // namespace vx::test
