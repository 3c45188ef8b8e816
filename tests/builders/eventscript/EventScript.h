#pragma once
// DTD events written as a readable script, one event a line, by the names
// and shapes of the foundation's code table:
//
//   ElementDeclStart            no argument
//   ModelName title             a string: a word, or a quoted text
//   EntityText "a b"            a counted text
//   SeqGroup 2                  a 16-bit value
//   raw 0x2026 0                any record: the code, ArgCount and up to six
//                               slots, all as numbers (so 0 is a null pointer)
//
// Blank lines and lines starting with "#" are skipped. Quoted texts know the
// escapes \r \n \t \" \\ and \uXXXX.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EventCodes.h"
#include "EventRecord.h"

namespace vx::test {

struct ScriptEvent {
  std::uint16_t code = 0;
  std::uint16_t argCount = 0;
  EventShape shape = EventShape::None;
  // The argument of a string or counted text, and of a value.
  std::u16string text;
  std::uint16_t value = 0;
  // A raw line: its slots are used as they stand.
  bool raw = false;
  std::array<std::uintptr_t, kEventArgSlots> slots{};
  std::size_t line = 0;  // in the script, from 1
};

class EventScript {
 public:
  // The events of `script`; nullopt with `error` set ("line N: ...") when a
  // line cannot be read.
  static std::optional<EventScript> Parse(std::string_view script, std::string* error);

  const std::vector<ScriptEvent>& Events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
};

}  // namespace vx::test
