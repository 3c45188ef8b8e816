// The output element stack: the elements for which output has been started.
// After every element event it follows the engine's stack, whose entries
// above the document level (but for internal groups) are the elements that
// should be open: entries that no longer match are closed from the top down
// and missing ones opened bottom up. Opening and closing an entry is where
// its span is written and its mapping rules run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/engine/engine_state.h"
#include "converter/output/table_hooks.h"
#include "converter/session/status.h"

namespace sg2prs {

inline constexpr int kOutputCapacity = 500;
// The element of a free entry.
inline constexpr std::uint16_t kFreeEntry = 65535;

// What the stack's queries answer when no entry qualifies, neither ever the
// element of an open entry. TopOutputElement's is no element id; that a
// free entry's element has the same value is chance, as nothing compares
// the two. TopMarkedOutputElement's is the value of the undeclared
// element's id, of which no entry is ever open (the engine opens none), but
// nothing needs the two to agree either.
inline constexpr std::uint16_t kNoOutputElement = 65535;
inline constexpr std::uint16_t kNoMarkedElement = 32760;

// Text contexts (OutputTextContext): the pseudo element at the top of the
// stack, by the engine's ids, or none.
inline constexpr std::uint16_t kNoTextContext = 32763;
inline constexpr std::uint16_t kCdataContext = kCharacterContentA;
inline constexpr std::uint16_t kRcdataContext = kCharacterContentB;
inline constexpr std::uint16_t kPcdataContext = kPcdataElement;

// Entry flags copied from the element engine.
inline constexpr std::uint8_t kFirstOfItsKind = 0x20;

// An entry to open, as the engine has it.
struct WantedEntry {
  std::uint16_t Element = kFreeEntry;
  std::uint32_t TagNumber = 0;
  std::uint8_t Flags = 0;  // the engine entry's 0x20
  std::int16_t EngineDepth = 0;
};

struct OutputEntry {
  std::uint16_t Element = kFreeEntry;
  std::uint32_t TagNumber;
  std::uint32_t Sequence;    // identifies the element instance to the rules
  std::uint32_t NetEnabled;  // its own start tag ended with "/" under SHORTTAG
  std::uint16_t SpanFlags;   // its parent's, and what its spans and rules add
  std::uint8_t Flags;        // kFirstOfItsKind
  bool PushedContext;        // it has an entry on the mapping context stack
  bool OwnTag;               // opened by its own start tag, not implied
  char* Attributes;          // name NUL value NUL ... NUL, owned; null for none
  std::size_t AttributesLength;
  // The index of the engine's entry it mirrors, as of the last alignment
  // (for the extra entry of an EMPTY element, the index above the top).
  std::int16_t EngineDepth;
};

// Span flags.
inline constexpr std::uint16_t kInBracketSpan = 2;  // "<$["
inline constexpr std::uint16_t kInNSpan = 4;        // "<$N"
inline constexpr std::uint16_t kInFSpan = 8;        // "<$F"
inline constexpr std::uint16_t kInBangSpan = 16;    // "<$!"

enum class OutputEvent : std::uint8_t { Start = 0, End = 1, Data = 2 };

// The attributes of a start tag as the scanner read them: name NUL value
// NUL ..., one more NUL, Length bytes in all; null for none.
struct TagAttributeList {
  const std::uint8_t* Data;
  std::uint16_t Length;
};

// The output stage's start state (output_state.h): the record, the element
// properties and the table hooks cleared.
void ResetOutputState();
// Both stacks empty, the sequence at 0, the first paragraph pending: the
// record as ResetOutputState leaves it, but for the remembered attributes,
// which the conversion keeps. An instance scan begins with it.
void ResetOutputStacks();
// Runs the element engine on the event and brings the output stack into
// line: 0, 43 when the engine or the output stack is too deep, 2 once a
// refused allocation has broken the engine or cost the rules or the output
// an answer, or a table step's status (kRestartDispatch included). A start
// event's `attributes` are those of the tag's own element, whenever its
// entry opens; the list must stay in place until the next start event.
Status DispatchElementEvent(std::uint16_t element, OutputEvent event, TagAttributeList attributes = {});
// What the text context is after the last event: the top entry's id when it
// is a pseudo element (32764 to 32767), else kNoTextContext.
std::uint16_t OutputTextContext();

// The extra entry of an EMPTY element, which the engine has closed again
// within its start event, before the output stack saw it; its tag number
// is the event's. 0, 43, or a table step's status.
Status OpenEmptyElementEntry(std::uint16_t element);
// Closes the top entry with its rules and span: 0 or a table step's status.
Status CloseOutputElement();
// Closes every entry, top first; 2 when a refused allocation has cost the
// engine, the rules or the output anything by then.
Status CloseAllOutputElements();
// Removes entries above index `depth` (-1 all of them) with no output and
// no rules, releasing what each holds: a table's rewind.
void PopOutputToDepth(int depth);
// Removes the top entry with no output and no rules.
void DropTopOutputEntry();

// The innermost entry whose element is an LGC element; kNoOutputElement
// when none.
std::uint16_t TopOutputElement();
// The innermost entry with NetEnabled; kNoMarkedElement when none.
std::uint16_t TopMarkedOutputElement();
bool IsOutputElementOpen(std::uint16_t element);
// SpanFlags of the top entry; 0 when empty.
std::uint16_t TopOutputFlags();
// The index of the top entry; -1 when the stack is empty.
int OutputStackTop();

}  // namespace sg2prs
