#pragma once
// The stack of open elements: opening an element, loading the top's record,
// the pop step, and the searches over the stack.

#include <cstdint>

#include "converter/engine/engine_state.h"

namespace sg2prs {

// Pushes an entry for `id` above Stack[Depth] (or, at Depth -1, makes the
// document level): false when nothing was opened. At the depth limit the
// engine enters the overflow state. When a bit-set cannot be placed, every
// record of the attempt is rewound, so the stack and the journal position
// are as before the call. Either failure clears the bits that keep the
// start-tag loop going.
bool OpenElement(std::uint16_t id);

// Top = Depth; TopRecord (the file's record, kNoElementRecord for none) and
// CurrentToken from the top entry, or from the nearest entry below with a
// record when the top is special. CurrentToken is {0, 0} when the token
// index lies past the element's tokens.
void LoadTopElementRecord();
// LoadTopElementRecord, quicker where the top is not special: after a change
// of the top's token index.
void ReloadTopElementRecord();

// Notes that an entry was pushed at `depth`, or took another element or tag
// number there: every step that does so calls it (an open, a rewind's undo
// of a pop, a group restarted in place). A pop needs no note, as the reader
// of the mark reads no entry above the top, and changes of a token index, a
// state or the sets leave an entry the same entry.
inline void MarkChangedDepth(ConversionSession& e, int depth) {
  if (depth < e.ChangedLowWater) e.ChangedLowWater = std::int16_t(depth);
}

// The lowest depth whose entry the engine may have changed since the last
// call, or the depth above the top when that is lower: the entries below it
// are, element and tag number, those the stack had at the last call. 0 (the
// whole stack) in a new session and after a checkpoint was restored. A
// reader that follows the stack after every event, as the output stage does,
// reads it again only from the depth this answers.
inline int TakeChangedDepth() {
  ConversionSession& e = *Session;
  const int above = (e.Depth < 0 ? 0 : e.Depth) + 1;
  const int changed = e.ChangedLowWater < above ? e.ChangedLowWater : above;
  e.ChangedLowWater = std::int16_t(above);
  return changed;
}

// The pop step: Depth falls by one (journaled) and the top is reloaded.
void PopOpenElement();

// The entry the last pop step removed (see ClosedEntry).
inline const ClosedEntry& LastClosedEntry() { return Engine.LastClosedEntry; }
// Brings Level to the new top after a pop, past internal group entries.
void SyncLevelAfterPop();

// The top element has element content: white space in it is not data.
bool InElementContent();

// True while the top is declared character content: the top is one of the
// pseudo elements 32765 and 32766, or the top is not #PCDATA and its current
// content token names one of them (right after the start tag of a CDATA or
// RCDATA element, before its data). There a start tag is not markup, so the
// instance scanner reads "<" as data, as it does inside the pseudo element.
bool InDeclaredCharacterContent();
// True when the exclusion list of an open element (Depth down to 1, pseudo
// entries skipped) holds `id`.
bool IsExcludedByOpenElement(std::uint16_t id);

// The stack index of the innermost entry whose inclusions list `id`; -1 when
// none does but an exclusion met on the way does; 0 when neither.
std::int16_t FindInclusionLevel(std::uint16_t id);

// Marks `id`, just opened at Depth, in the occurrence set of its nearest
// enclosing real element; the entry gets 0x20 when its bit was clear.
void MarkOccurrence(std::uint16_t id);

// The innermost entry at or below `from` whose element is real; 0 when none.
int InnermostRealEntry(int from);

}  // namespace sg2prs
