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

// Opens a new top entity from a template: its text in memory, or the file
// it names.
PrologStatus PushEntity(const PrologEntity* entity);
PrologStatus PopEntity();

// One character; at the end of a parameter entity the entity below goes on.
// 4 at the end of the document, or at a NUL byte in it.
PrologStatus GetEntityChar(std::uint8_t& ch);
// Steps back over the last character read. Past the place where entities
// ended, the entities are entered again, up to the one whose character that
// was, so that the characters come again as they came: their entries are
// still intact above the top, since step-backs never reach back past a push.
PrologStatus UngetEntityChar();
PrologStatus PeekEntityChar(std::uint8_t& ch);

// The next block of the top entry's file into the shared buffer.
PrologStatus ReloadBlock();

// The document's file position of its next unread character.
std::int64_t DocumentPosition();

}  // namespace sg2prs
