#pragma once
// The element engine's entry for element events: every start tag, end tag
// and first character of a run of data that the instance scanner finds.
// A start tag is placed into the content models of the open elements:
// omitted start tags are implied, open elements that cannot contain it are
// closed, an included element opens where it stands, and an element that
// fits nowhere is wrapped in the any element. Every change is journaled, so
// a rewind returns the engine to any earlier event boundary. The engine
// reports nothing: misplaced tags are converted all the same.

#include <cstdint>

namespace sg2prs {

// A start tag (isEnd 0) or an end tag (isEnd 1) of element `id`. Does
// nothing without a session. While the engine is in the overflow state
// (an open at the depth limit) events are ignored until a rewind.
void HandleTagEvent(std::uint16_t id, std::int16_t isEnd);
// The first character of a run of character data.
void HandleCharacterDataEvent();

// Rounds of the start-tag loop in the last event: for tests, which check
// that every event ends. Past Settings.StartTagRoundLimit the engine gives
// up (kStateRunaway).
std::uint32_t StartTagRoundsOfLastEvent();

}  // namespace sg2prs
