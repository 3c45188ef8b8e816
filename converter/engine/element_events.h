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

// True while the top is declared character content: the top is one of the
// pseudo elements 32765 and 32766, or the top is not #PCDATA and its current
// content token names one of them (right after the start tag of a CDATA or
// RCDATA element, before its data). There a start tag is not markup, so the
// instance scanner reads "<" as data, as it does inside the pseudo element.
bool InDeclaredCharacterContent();
// True when the exclusion list of an open element (Depth down to 1, pseudo
// entries skipped) holds `id`.
bool IsExcludedByOpenElement(std::uint16_t id);

// Rounds of the start-tag loop in the last event: for tests, which check
// that every event ends. Past Settings.StartTagRoundLimit the engine gives
// up (kStateRunaway).
std::uint32_t StartTagRoundsOfLastEvent();

}  // namespace sg2prs
