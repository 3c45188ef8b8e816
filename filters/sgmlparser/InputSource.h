// One entity or stream that the DTD parser reads: its text, where reading
// stands in it, and what the scanner needs to know about the markup open in
// it. The parser keeps these records on a stack, the newest on top; only the
// head is read.
#pragma once

#include <cstdint>
#include <memory>

namespace vx::sgml {

struct InputSource {
  InputSource* next = nullptr;       // the source below on the stack
  std::unique_ptr<char16_t[]> name;  // for messages; null when unnamed
  int16_t streamBacked = 0;          // 1: the host reads it; 0: text in memory
  uintptr_t handle = 0;              // the host's stream of a stream-backed source
  char16_t* buffer = nullptr;        // the text (not owned here)
  // The unread text of a stream-backed source while a newer source is read.
  std::unique_ptr<char16_t[]> privateText;
  uint32_t start = 0;        // index of the first unread unit
  uint32_t capacity = 0;     // units the buffer holds
  uint32_t count = 0;        // unread units from start on
  uint32_t endSeen = 0;      // no more text comes
  int16_t token = 0;         // the token scanned last, 0 when none
  int16_t tokenLength = 0;   // its length in units
  int16_t tokenMark = 0;     // what consuming it adds to ignoreDepth
  int32_t line = 0;          // record ends consumed
  uint32_t column = 0;       // units consumed since the last record end
  uint32_t nesting = 0;      // open DSO brackets
  uint32_t ignoreDepth = 0;  // marked sections opened inside an ignored one

  // Consumes the pending token: adjusts the bracket count for DSC, DSO and
  // MSC and the ignored-section depth by the token's mark, moves past its
  // units counting lines and columns, and clears it.
  void Consume(char16_t recordEnd);
};

}  // namespace vx::sgml
