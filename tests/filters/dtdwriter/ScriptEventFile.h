#pragma once
// Stores the events of a script as a binary event file through the entity
// manager's binary output stream, as a run of the DTD parser would.

#include <string>
#include <vector>

#include "BinaryOutputStream.h"
#include "EventCodes.h"
#include "EventScript.h"

namespace vx::dtd::test {

// True when every event and the closing EndOfData were stored.
inline bool WriteEventFile(const std::vector<vx::test::ScriptEvent>& events, const std::string& path) {
  BinaryOutputStream output;
  if (output.Open(path.c_str()) != 1) return false;
  bool stored = true;
  for (const vx::test::ScriptEvent& event : events) {
    EventRecord record{};
    record.Code = event.code;
    record.ArgCount = event.argCount;
    record.Tag = 1;
    if (event.shape == EventShape::String || event.shape == EventShape::CountedText) {
      record.Args[0] = reinterpret_cast<std::uintptr_t>(event.text.c_str());
      record.Args[1] = event.text.size();
    } else if (event.shape == EventShape::Value) {
      record.Args[0] = event.value;
    }
    stored = output.Write(&record) == 1 && stored;
  }
  EventRecord end{};
  end.Code = EventCode::EndOfData;
  stored = output.Write(&end) == 1 && stored;
  output.Close();
  return stored;
}

}  // namespace vx::dtd::test
