// The entity stack of the prolog pass: the document read in 2048-byte blocks
// through one buffer, and parameter entity texts read from memory, with
// one-character read, step back and look-ahead across entity ends.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// Makes Prolog->Entities with its 18 slots and its block buffer.
PrologStatus CreateEntityStack();

// With a template, opens a new top entity from it: its text in memory, or
// the file it names. With null, re-enters the entity popped last, whose entry
// is still intact above the top.
PrologStatus PushEntity(const PrologEntity* entity);
PrologStatus PopEntity();

// One character; at the end of a parameter entity the entity below goes on.
// 4 at the end of the document, or at a NUL byte in it.
PrologStatus GetEntityChar(std::uint8_t& ch);
// Steps back over the last character read.
PrologStatus UngetEntityChar();
PrologStatus PeekEntityChar(std::uint8_t& ch);

// The next block of the top entry's file into the shared buffer.
PrologStatus ReloadBlock();

// The document's file position of its next unread character.
std::int64_t DocumentPosition();

}  // namespace sg2prs
