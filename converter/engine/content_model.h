#pragma once
// Closing elements and moving content models forward. An end tag closes the
// named element with every element opened inside it whose end tag was
// omitted; the start-tag logic closes elements through the same operation.
// When an element ends, its parent's model advances past the token it
// matched, and the parent's state (Stack[Level].State) tells the next start
// decision what is allowed. Every change is journaled.

#include <cstdint>

#include "converter/engine/engine_session.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/journal.h"
#include "converter/engine/model_flags.h"
#include "converter/engine/model_index.h"
#include "converter/lgc/lgc_queries.h"

namespace sg2prs {

// Content-model states of Stack[Level].
enum ModelState : std::uint8_t {
  kStateFresh = 0,      // nothing decided since the element opened or restarted
  kStateAdvancing = 1,  // the current token does not fit and may be passed
  kStateRequired = 2,   // the current token is required and is to be implied
  kStateBlocked = 3,    // a required token is unused: advancing cannot place the tag
  kStateMatched = 4,    // the current token matched the element just opened
  kStateExcluded = 5,   // the tag's element is excluded here
  kStateComplete = 6,   // the element or group is complete and may end
};

// A token that a walk may pass unused: its flags make it optional, or it
// names a nested group that can match nothing. Every test of the walk for
// "may be left out" asks this, so such a group is passed wherever it stands.
inline bool TokenOptional(const ContentToken& token) {
  if (token.TokenFlags & kTokenOptional) return true;
  return IsInternalElement(token.Element) && GroupMatchesNothing(token.Element);
}

// An end tag: closes `id` and what is open inside it; an end tag of an
// element that is not open, of an undeclared element or of an internal
// group changes nothing but a no-op record.
void CloseElementByEndTag(std::uint16_t id);
// Closes the innermost element (with the groups above it), or the top
// pseudo or any element, and advances the model of the new top. Never pops
// the document level.
void CloseTopElement();
// How many closes an end tag for `id` needs, minus one; -1 when `id` is not
// open (for id 0: every element above the document level).
std::int16_t FindOpenElementLevels(std::uint16_t id);

// Marks Stack[Depth]'s current token used (journaled); nothing for an entry
// without tokens.
void MarkCurrentTokenSeen();
// Clears the bit of the top's current token (journaled), so that the close
// of the element that matches it sets it again.
void UnmarkCurrentToken();
// Advances the top's model; `state` is Stack[Level].State.
void AdvanceContentModel(std::uint8_t& state);
// What the completion of the top group means: 1, 3, 4 or 6.
std::uint8_t FinishGroup(std::uint8_t full, std::uint8_t mayRestart);
// A walk's AdvanceContentModel(state) followed by the reopening of the same
// nested group, done in place, where that is what the two would do: the top
// is a nested choice group whose current token is used and whose token in
// its parent repeats. False, with nothing changed, anywhere else.
bool RestartGroupInPlace(std::uint8_t& state);
// Runs the top's model to its end at its close; true when a required token
// was left unused.
bool RunModelToEnd(std::uint8_t& state);
bool TokenContextuallyRequired(int i);
bool GroupContextuallyRequired(int i);
// Some token at 1-based position other than `skip` is unused and required
// (or, with `any`, unused at all).
bool HasUnusedToken(int entry, std::uint16_t skip, std::uint8_t any);
// The 1-based position of the first clear bit at 0-based positions `from`
// to `count` - 1; 0 when none.
std::uint16_t NextUnusedToken(const BitSetHandle& set, std::uint16_t from, std::uint16_t count);
// Journals the top's token set (as a restart record) and clears it.
void ClearTopTokenSet();
// JournalMark = the position when the top is an internal or real element.
void MarkMappedTop();
// JournalMark = the position when the top is a real element.
void MarkRealTop();

// Small journaled steps of the top entry, shared with the start-tag logic.
void SetTopTokenIndex(std::uint8_t index);
// The top's SavedIndex becomes its TokenIndex. Inline, as the next, since a
// walk takes these steps at every token.
//
// When SavedIndex already is the token index nothing is written: undoing
// such a record would give the entry the value it has then anyway (every
// change of a SavedIndex is journaled and undone before it), and its reload
// of the top's record is one the rewind does not need (the record and token
// are kept as a fresh load gives them, and every record that changes what a
// load reads reloads them itself).
inline void SaveTopTokenIndex() {
  OpenElementEntry& top = engine::TopEntry();
  if (top.SavedIndex == top.TokenIndex) return;
  JournalSavedIndexChange(top.SavedIndex, top.TokenIndex);
  top.SavedIndex = top.TokenIndex;
}
// Stack[Level].State becomes `state`. Always inline: the walk sets the
// state at every step, and the link-time inliner otherwise makes it a call
// as soon as its callers grow.
[[gnu::always_inline]] inline void SetLevelState(std::uint8_t state) {
  ConversionSession& e = engine::E();
  std::uint8_t& current = e.Stack[e.Level].State;
  JournalStateChange(current, state);
  current = state;
}
// Whether the token the top fills in its parent is used. An entry that
// stands outside its parent's model (an inclusion, or an element wrapped
// after a rewind) fills none, and the document level has no parent.
bool ParentTokenUsed();

// How often a complete repeating element has started its model again, and
// whether the last restart since `count` was that of the entry at `depth`:
// a start decision that sees it knows the element was complete.
std::uint32_t ElementRestarts();
bool ElementRestartedSince(std::uint32_t count, int depth);

// The no-op records of ignored events: a start record of the top, or a pop
// record of the slot above it, that a rewind passes without a change.
void JournalNoOpStart();
void JournalNoOpEnd();

}  // namespace sg2prs
