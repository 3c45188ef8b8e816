// One entity or stream that the DTD parser reads: its text, where reading
// stands in it, and what the scanner needs to know about the markup open in
// it. The parser keeps these records on a stack, the newest on top; only the
// head is read.
#pragma once

#include <cstdint>
#include <memory>

#include "grammar/GrammarTables.h"

namespace vx::sgml {

struct InputSource {
  InputSource* next = nullptr;       // the source below on the stack
  std::unique_ptr<char16_t[]> name;  // for messages; null when unnamed
  int16_t streamBacked = 0;          // 1: the host reads it; 0: text in memory
  uintptr_t handle = 0;              // the host's stream of a stream-backed source
  char16_t* buffer = nullptr;        // the text (not owned here)
  // The unread text of a stream-backed source while a newer source is read.
  std::unique_ptr<char16_t[]> privateText;
  uint32_t start = 0;       // index of the first unread unit
  uint32_t capacity = 0;    // units the buffer holds
  uint32_t count = 0;       // unread units from start on
  uint32_t endSeen = 0;     // no more text comes
  int16_t token = 0;        // the token scanned last, 0 when none
  int16_t tokenLength = 0;  // its length in units
  int16_t tokenMark = 0;    // what consuming it adds to ignoreDepth
  // Where reading stands, as of the unit at `counted`: the units consumed
  // after it are counted only when the place is asked for (Count), or
  // before the text they are in moves or goes.
  int32_t line = 0;          // record ends consumed
  uint32_t column = 0;       // units consumed since the last record end
  uint32_t counted = 0;      // index in the buffer up to which line and column count
  uint32_t nesting = 0;      // open DSO brackets
  uint32_t ignoreDepth = 0;  // marked sections opened inside an ignored one

  // Consumes the pending token: adjusts the bracket count for DSC, DSO and
  // MSC and the ignored-section depth by the token's mark, moves past its
  // units and clears it.
  void Consume() {
    // DSC is the lowest of the three bracket tokens.
    if (token >= token::DSC || tokenMark != 0) AdjustNesting();
    // A token never reaches past the unread units; a length that says more
    // (or a negative one) consumes only what is there.
    const uint32_t length = tokenLength > 0 ? static_cast<uint32_t>(tokenLength) : 0;
    const uint32_t taken = length < count ? length : count;
    start += taken;
    count -= taken;
    token = 0;
    tokenLength = 0;
  }
  // Brings line and column up to the units consumed: one pass over those
  // consumed since the last count.
  void Count(char16_t recordEnd);
  // The text moves so that its first unread unit is at index 0: counts
  // first, since the consumed units go.
  void Rebase(char16_t recordEnd) {
    Count(recordEnd);
    counted = 0;
  }

 private:
  void AdjustNesting();
};

}  // namespace vx::sgml
