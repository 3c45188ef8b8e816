#pragma once
// The element engine's state at an earlier journal position, kept aside so
// that the engine can go back there without the journal's records in
// between. A table is read twice from its start tag: without a checkpoint,
// the records of its first reading (a few dozen bytes per cell) stay in the
// journal until the table ends, only for the rewind to its start to undo
// them one by one.
//
// A checkpoint holds what a rewind to its position brings back: the stack,
// the bytes of the bit-set pools, Depth, Level, TagCount and bit 0 of
// DataSeen. What no record restores (StateBits, PendingToken, ImpliedCount,
// JournalMark, OverflowTag) stays as it stands, as a rewind leaves it. One
// checkpoint is kept at a time.

#include <cstdint>

#include "converter/engine/engine_state.h"

namespace sg2prs {

// Keeps the state that a rewind to `mark` would give now, `mark` lying at or
// above the journal's floor, and leaves the engine and the journal exactly as
// they are. False, with no checkpoint kept, when that rewind would fail.
bool TakeEngineCheckpoint(JournalPosition mark);

// Brings the engine back to the kept checkpoint and cuts the journal back to
// its position, the redo side empty: what RewindAndDiscardJournal to that
// position gives, even when the journal no longer holds the records above
// it. The checkpoint stays kept. False, with nothing changed, when none is
// kept or the journal has failed (a rewind refuses a failed journal too).
bool RestoreEngineCheckpoint();

void DropEngineCheckpoint();

}  // namespace sg2prs
