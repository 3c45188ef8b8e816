#include "converter/engine/engine_checkpoint.h"

#include <algorithm>
#include <cstring>

#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

namespace {

void TakeCopy(EngineCopy& copy, const ConversionSession& e) {
  copy.Record = e;
  for (int i = 0; i < kPoolCount; ++i) {
    if (e.TokenPools[i]) std::memcpy(copy.TokenBytes[i], e.TokenPools[i], kPoolBytes);
    if (e.OccurrencePools[i]) std::memcpy(copy.OccurrenceBytes[i], e.OccurrencePools[i], kPoolBytes);
  }
}

// Puts the copied bytes back into the session's pools. Pools are made once
// and kept to the session's end, so those the copy had are still there; any
// made since keep their bytes.
void GiveCopiedBytes(const EngineCopy& copy, ConversionSession& e) {
  for (int i = 0; i < kPoolCount; ++i) {
    if (copy.Record.TokenPools[i] && e.TokenPools[i]) std::memcpy(e.TokenPools[i], copy.TokenBytes[i], kPoolBytes);
    if (copy.Record.OccurrencePools[i] && e.OccurrencePools[i])
      std::memcpy(e.OccurrencePools[i], copy.OccurrenceBytes[i], kPoolBytes);
  }
}

}  // namespace

bool TakeEngineCheckpoint(JournalPosition mark) {
  Engine.CheckpointKept = false;
  ConversionSession* e = Session;
  if (!e || !CurrentStreamBuffer()) return false;
  // The records above the mark are undone where they lie, the state the
  // undo reaches is kept, and the engine is put back as it stood.
  TakeCopy(Engine.Standing, *e);
  const bool undone = UndoJournalInPlace(mark) && !e->EngineFailed;
  if (undone) {
    TakeCopy(Engine.Checkpoint, *e);
    Engine.CheckpointPosition = mark;
    Engine.CheckpointKept = true;
  }
  // A pool the undo made stays made: it is the session's now.
  std::uint8_t* tokenPools[kPoolCount];
  std::uint8_t* occurrencePools[kPoolCount];
  std::copy(e->TokenPools, e->TokenPools + kPoolCount, tokenPools);
  std::copy(e->OccurrencePools, e->OccurrencePools + kPoolCount, occurrencePools);
  *e = Engine.Standing.Record;
  std::copy(tokenPools, tokenPools + kPoolCount, e->TokenPools);
  std::copy(occurrencePools, occurrencePools + kPoolCount, e->OccurrencePools);
  GiveCopiedBytes(Engine.Standing, *e);
  return undone;
}

bool RestoreEngineCheckpoint() {
  ConversionSession* e = Session;
  StreamBuffer* b = CurrentStreamBuffer();
  if (!Engine.CheckpointKept || !e || !b || b->Failed) return false;
  const ConversionSession& c = Engine.Checkpoint.Record;
  std::copy(c.Stack, c.Stack + kStackEntries, e->Stack);
  e->Depth = c.Depth;
  e->Level = c.Level;
  e->TagCount = c.TagCount;
  e->DataSeen = std::uint16_t((e->DataSeen & ~1u) | (c.DataSeen & 1u));
  GiveCopiedBytes(Engine.Checkpoint, *e);
  CutLowStack(*b, Engine.CheckpointPosition);
  LoadTopElementRecord();
  // A rewind would have marked every depth it passed; the output stage
  // reads the whole stack again instead.
  MarkChangedDepth(*e, 0);
  return true;
}

void DropEngineCheckpoint() { Engine.CheckpointKept = false; }

}  // namespace sg2prs
