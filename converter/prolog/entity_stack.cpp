#include "converter/prolog/entity_stack.h"

#include <cassert>

#include "converter/session/conversion_heap.h"

namespace sg2prs {

namespace {

EntityStack& Stack() { return *Prolog->Entities; }
EntityStackEntry& Top() { return Stack().Entries[Stack().Depth]; }

// Where an entry stands: the characters taken from an entity's text, or the
// document's file position of its next unread character.
std::int64_t PositionOf(const EntityStackEntry& entry) {
  if (entry.Kind == kMemoryEntity || !entry.File) return entry.Consumed;
  return entry.File->Offset - entry.File->Count + entry.Consumed;
}

PrologStatus ReadFileBlock(FileBlock& file) {
  if (platform::SeekFile(file.Handle, file.Offset, platform::SeekFrom::Start).Offset != file.Offset)
    return kPrologFailed;
  const platform::Transfer read = platform::ReadFile(file.Handle, file.Buffer, file.Size);
  if (read.Error != platform::kNoError) return kPrologFailed;
  file.Count = static_cast<std::uint16_t>(read.Count);
  file.Offset += static_cast<std::int64_t>(read.Count);
  return kPrologOk;
}

}  // namespace

PrologStatus CreateEntityStack() {
  auto* stack = ConversionHeap->New<EntityStack>();
  if (!stack) return kPrologFailed;
  stack->Entries = ConversionHeap->New<EntityStackEntry>(kEntityCapacity + 1);
  stack->Block = ConversionHeap->New<std::uint8_t>(kBlockSize);
  stack->Capacity = kEntityCapacity;
  Prolog->Entities = stack;  // released whole by CloseEntityFiles, also when half made
  return stack->Entries && stack->Block ? kPrologOk : kPrologFailed;
}

PrologStatus ReloadBlock() {
  EntityStack& stack = Stack();
  EntityStackEntry& entry = Top();
  FileBlock& file = *entry.File;
  file.Buffer = stack.Block;
  if (const PrologStatus status = ReadFileBlock(file); status != kPrologOk) return status;
  if (file.Count < kBlockSize) stack.Block[file.Count] = 0;
  entry.Next = stack.Block;
  entry.Consumed = 0;
  return kPrologOk;
}

PrologStatus PushEntity(const PrologEntity* entity) {
  EntityStack& stack = Stack();
  if (stack.Depth == stack.Capacity || !entity) return kPrologFailed;
  EntityStackEntry& entry = stack.Entries[stack.Depth + 1];
  // The entries that a step-back could have entered again are given up.
  Top().Ended = 0;
  entry.Kind = entity->Kind;
  entry.Consumed = 0;
  entry.Ended = 0;
  if (entity->Kind == kMemoryEntity) {
    entry.Next = reinterpret_cast<const std::uint8_t*>(entity->Text);
    ++stack.Depth;
    return kPrologOk;
  }
  // The document: its file stays open for the whole pass, since every later
  // entity is read from memory.
  if (!entry.File && !(entry.File = ConversionHeap->New<FileBlock>())) return kPrologFailed;
  FileBlock& file = *entry.File;
  file.Name = entity->FileName;
  platform::ErrorCode error;
  file.Handle = platform::OpenFile(file.Name, error);
  if (!file.Handle.IsValid()) return kPrologFailed;
  file.Offset = 0;
  file.Size = kBlockSize;
  ++stack.Depth;
  return ReloadBlock();
}

PrologStatus PopEntity() {
  EntityStack& stack = Stack();
  if (stack.Depth == 0) return kPrologFailed;
  // The character read last lies in the entity that ends, or, when that
  // one ended right where entities inside it had ended, in the innermost of
  // those; in none when the entity had no character.
  const EntityStackEntry& ending = Top();
  std::uint8_t innermost = 0;
  if (ending.Ended > stack.Depth && PositionOf(ending) == ending.ResumedAt)
    innermost = ending.Ended;
  else if (ending.Consumed > 0)
    innermost = stack.Depth;
  --stack.Depth;
  EntityStackEntry& entry = Top();
  if (stack.Depth > 0 && entry.Kind != kMemoryEntity) {
    // Resume the file at its next unread character.
    FileBlock& file = *entry.File;
    file.Offset = file.Offset - file.Count + entry.Consumed;
    if (const PrologStatus status = ReloadBlock(); status != kPrologOk) return status;
  }
  entry.Ended = innermost;
  entry.ResumedAt = PositionOf(entry);
  return kPrologOk;
}

PrologStatus GetEntityChar(std::uint8_t& ch) {
  EntityStack& stack = Stack();
  for (;;) {
    if (stack.Depth == 0) return kPrologFailed;
    EntityStackEntry& entry = Top();
    if (entry.Kind != kMemoryEntity && entry.Consumed == kBlockSize) {
      if (const PrologStatus status = ReloadBlock(); status != kPrologOk) return status;
    }
    const std::uint8_t byte = *entry.Next;
    if (byte != 0) {
      ++entry.Next;
      ++entry.Consumed;
      ch = byte;
      return kPrologOk;
    }
    // The end of the document stays where it is, so that the characters
    // before it can still be stepped back over.
    if (stack.Depth == 1) return kEndOfDocument;
    ++entry.Next;  // past the NUL, where a re-entry expects it
    if (const PrologStatus status = PopEntity(); status != kPrologOk) return status;
  }
}

PrologStatus UngetEntityChar() {
  EntityStack& stack = Stack();
  if (stack.Depth == 0) return kPrologFailed;
  EntityStackEntry* entry = &Top();
  if (entry->Ended > stack.Depth && entry->Ended <= stack.Capacity && PositionOf(*entry) == entry->ResumedAt) {
    // Back over the place where entities ended: each is entered again on
    // its terminating NUL, and the step goes back over the last character
    // of the innermost.
    const std::uint8_t innermost = entry->Ended;
    entry->Ended = 0;
    while (stack.Depth < innermost) --stack.Entries[++stack.Depth].Next;
    entry = &Top();
  } else if (entry->Consumed == 0) {
    if (entry->Kind != kMemoryEntity) {
      // Load the block that begins one character earlier.
      FileBlock& file = *entry->File;
      const std::int64_t blockStart = file.Offset - file.Count;
      assert(blockStart > 0 && "stepped back before the start of the document");
      if (blockStart <= 0) return kPrologFailed;
      file.Offset = blockStart - 1;
      if (const PrologStatus status = ReloadBlock(); status != kPrologOk) return status;
      ++entry->Next;
      entry->Consumed = 1;
    } else {
      assert(!"stepped back before the start of an entity");
      return kPrologFailed;
    }
  }
  --entry->Next;
  --entry->Consumed;
  return kPrologOk;
}

PrologStatus PeekEntityChar(std::uint8_t& ch) {
  if (const PrologStatus status = GetEntityChar(ch); status != kPrologOk) return status;
  return UngetEntityChar();
}

std::int64_t DocumentPosition() {
  const EntityStackEntry& document = Stack().Entries[1];
  return document.File->Offset - document.File->Count + document.Consumed;
}

}  // namespace sg2prs
