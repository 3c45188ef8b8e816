#include "converter/engine/engine_checkpoint.h"

#include <algorithm>
#include <cstring>

#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "converter/engine/stream_buffer.h"

namespace sg2prs {

namespace {

// The session record and the bytes of the pools it had made.
struct EngineCopy {
  ConversionSession Record;
  std::uint8_t TokenBytes[kPoolCount][kPoolBytes];
  std::uint8_t OccurrenceBytes[kPoolCount][kPoolBytes];

  void Take(const ConversionSession& e) {
    Record = e;
    for (int i = 0; i < kPoolCount; ++i) {
      if (e.TokenPools[i]) std::memcpy(TokenBytes[i], e.TokenPools[i], kPoolBytes);
      if (e.OccurrencePools[i]) std::memcpy(OccurrenceBytes[i], e.OccurrencePools[i], kPoolBytes);
    }
  }

  // Puts the copied bytes back into the session's pools. Pools are made
  // once and kept to the session's end, so those the copy had are still
  // there; any made since keep their bytes.
  void GiveBytes(ConversionSession& e) const {
    for (int i = 0; i < kPoolCount; ++i) {
      if (Record.TokenPools[i] && e.TokenPools[i]) std::memcpy(e.TokenPools[i], TokenBytes[i], kPoolBytes);
      if (Record.OccurrencePools[i] && e.OccurrencePools[i])
        std::memcpy(e.OccurrencePools[i], OccurrenceBytes[i], kPoolBytes);
    }
  }
};

struct Checkpoint {
  bool Kept = false;
  JournalPosition Position = 0;
  EngineCopy State;
};

Checkpoint Kept;
// The engine as it stood while a checkpoint is taken.
EngineCopy Standing;

}  // namespace

bool TakeEngineCheckpoint(JournalPosition mark) {
  Kept.Kept = false;
  ConversionSession* e = Session;
  if (!e || !CurrentStreamBuffer()) return false;
  // The records above the mark are undone where they lie, the state the
  // undo reaches is kept, and the engine is put back as it stood.
  Standing.Take(*e);
  const bool undone = UndoJournalInPlace(mark) == 0 && !e->EngineFailed;
  if (undone) {
    Kept.State.Take(*e);
    Kept.Position = mark;
    Kept.Kept = true;
  }
  // A pool the undo made stays made: it is the session's now.
  std::uint8_t* tokenPools[kPoolCount];
  std::uint8_t* occurrencePools[kPoolCount];
  std::copy(e->TokenPools, e->TokenPools + kPoolCount, tokenPools);
  std::copy(e->OccurrencePools, e->OccurrencePools + kPoolCount, occurrencePools);
  *e = Standing.Record;
  std::copy(tokenPools, tokenPools + kPoolCount, e->TokenPools);
  std::copy(occurrencePools, occurrencePools + kPoolCount, e->OccurrencePools);
  Standing.GiveBytes(*e);
  return undone;
}

std::uint8_t RestoreEngineCheckpoint() {
  ConversionSession* e = Session;
  StreamBuffer* b = CurrentStreamBuffer();
  if (!Kept.Kept || !e || !b || b->Failed) return 1;
  const ConversionSession& c = Kept.State.Record;
  std::copy(c.Stack, c.Stack + kStackEntries, e->Stack);
  e->Depth = c.Depth;
  e->Level = c.Level;
  e->TagCount = c.TagCount;
  e->DataSeen = std::uint16_t((e->DataSeen & ~1u) | (c.DataSeen & 1u));
  Kept.State.GiveBytes(*e);
  CutLowStack(*b, Kept.Position);
  LoadTopElementRecord();
  // A rewind would have reloaded the top at every depth it passed; the
  // output stage reads the whole stack again instead.
  e->ReloadLowWater = 0;
  return 0;
}

void DropEngineCheckpoint() { Kept.Kept = false; }

}  // namespace sg2prs
