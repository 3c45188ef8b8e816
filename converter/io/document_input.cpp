#include "converter/io/document_input.h"

#include <algorithm>
#include <cstring>

#include "converter/io/io_block.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"

namespace sg2prs {

namespace {

DocumentSource* Current() { return Io.SourceTop ? &Io.Sources[Io.SourceTop] : nullptr; }

int MemorySourceCount() {
  int count = 0;
  for (int i = 1; i <= Io.SourceTop; ++i) count += Io.Sources[i].Kind == kMemorySource;
  return count;
}

// Where the file is now; 0 when it cannot tell.
std::int64_t FileOffsetOf(platform::FileHandle file) {
  const platform::FilePosition at = platform::TellFile(file);
  return at.Error == platform::kNoError && at.Offset > 0 ? at.Offset : 0;
}

// Moves the current source to `position` and empties the buffer, so that
// the next read refills from there. A file that cannot be moved ends the
// input, as a failed read does: read on from where it stands, it would skip
// or repeat bytes.
void MoveSource(std::int64_t position) {
  DocumentSource* source = Current();
  Io.InCount = Io.InIndex = 0;
  if (!source) return;
  if (position < 0) position = 0;
  if (source->Kind == kFileSource) {
    const platform::FilePosition moved = platform::SeekFile(source->Handle, position, platform::SeekFrom::Start);
    if (moved.Error == platform::kNoError)
      source->FileOffset = moved.Offset;
    else if (Io.ReadError == platform::kNoError)
      Io.ReadError = moved.Error;
  } else {
    source->Position = position < source->Size ? static_cast<std::int32_t>(position) : source->Size;
  }
}

// The spare block, made on first use; false while a file source keeps it
// or when memory runs out.
bool SpareBlockFree() {
  if (Io.SpareBuffer) return true;
  for (int i = 1; i <= Io.SourceTop; ++i)
    if (Io.Sources[i].KeptBlock) return false;
  Io.SpareBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(Io.BlockSize));
  return Io.SpareBuffer != nullptr;
}

// The current source is about to have another pushed above it. A file
// source keeps its block, and the new source reads into the spare one; any
// other source (or a file when no spare block can be had) has its position
// made exact, so that the bytes still buffered go back to it.
void LeaveCurrent() {
  DocumentSource* source = Current();
  if (source->Kind == kFileSource && SpareBlockFree()) {
    source->KeptBlock = Io.InBuffer;
    source->KeptCount = Io.InCount;
    source->KeptIndex = Io.InIndex;
    Io.InBuffer = Io.SpareBuffer;
    Io.SpareBuffer = nullptr;
    return;
  }
  MoveSource(TellInput());
}

// The source that is current again after a pop goes on from the block it
// kept, if any.
void ResumeCurrent() {
  DocumentSource* source = Current();
  if (!source || !source->KeptBlock) return;
  Io.SpareBuffer = Io.InBuffer;
  Io.InBuffer = source->KeptBlock;
  Io.InCount = source->KeptCount;
  Io.InIndex = source->KeptIndex;
  source->KeptBlock = nullptr;
}

// Makes room for one more source and makes it current; the source below
// keeps or gives back what it had buffered (LeaveCurrent).
DocumentSource* PushSource() {
  if (Io.SourceTop + 1 > Io.SourceCapacity) {
    void* grown = ConversionHeap->Reallocate(Io.Sources, (Io.SourceTop + 2) * sizeof(DocumentSource), true);
    if (!grown) return nullptr;
    Io.Sources = static_cast<DocumentSource*>(grown);
    Io.SourceCapacity = Io.SourceTop + 1;
  }
  if (Io.SourceTop) LeaveCurrent();
  ++Io.SourceTop;
  Io.InCount = Io.InIndex = 0;
  DocumentSource* source = Current();
  *source = DocumentSource{};
  return source;
}

// Fills the input buffer from the current source alone: kEndOfSource when a
// memory source has nothing left, 42 at the end of the document.
Status RefillCurrent() {
  Io.InIndex = 0;
  Io.InCount = 0;
  DocumentSource* source = Current();
  if (!source) return kEndOfInput;
  if (source->Kind == kFileSource) {
    // After a failed read the input stays at its end.
    if (Io.ReadError != platform::kNoError) return kEndOfInput;
    const platform::Transfer got = platform::ReadFile(source->Handle, Io.InBuffer, Io.BlockSize);
    Io.InCount = static_cast<std::uint32_t>(got.Count);
    source->FileOffset += static_cast<std::int64_t>(got.Count);
    if (got.Error != platform::kNoError) Io.ReadError = got.Error;
    return got.Count == 0 ? kEndOfInput : kOk;
  }
  const std::int32_t left = source->Size - source->Position;
  if (left <= 0) return kEndOfSource;
  const std::int32_t take = std::min(left, static_cast<std::int32_t>(Io.BlockSize));
  std::memcpy(Io.InBuffer, source->Text + source->Position, static_cast<std::size_t>(take));
  source->Position += take;
  Io.InCount = static_cast<std::uint32_t>(take);
  return kOk;
}

}  // namespace

Status PushFileInput(platform::FileHandle file) {
  DocumentSource* source = PushSource();
  if (!source) return kOutOfMemory;
  source->Kind = kFileSource;
  source->Handle = file;
  source->FileOffset = FileOffsetOf(file);
  return kOk;
}

Status PushMemoryInput(const std::uint8_t* text, std::uint32_t count) {
  if (MemorySourceCount() >= kMaxMemorySources) return kNotMarkup;
  if (count > INT32_MAX) return kOutOfMemory;
  auto* copy = static_cast<std::uint8_t*>(ConversionHeap->Allocate(count));
  if (!copy) return kOutOfMemory;
  if (count) std::memcpy(copy, text, count);
  DocumentSource* source = PushSource();
  if (!source) {
    ConversionHeap->Free(copy);
    return kOutOfMemory;
  }
  source->Kind = kMemorySource;
  source->Text = copy;
  source->Size = static_cast<std::int32_t>(count);
  Io.BytesPushed += count;
  return kOk;
}

void PopInput() {
  DocumentSource* source = Current();
  if (!source) return;
  if (source->Kind == kMemorySource) ConversionHeap->Free(source->Text);
  *source = DocumentSource{};
  --Io.SourceTop;
  Io.InCount = Io.InIndex = 0;
  ResumeCurrent();
}

Status RefillAndReadInputByte(std::uint8_t& byte) {
  while (Io.InIndex >= Io.InCount) {
    const Status status = RefillCurrent();
    if (status == kEndOfSource) {
      PopInput();
      continue;
    }
    if (status != kOk) return status;
  }
  byte = HandOutInputByte();
  return kOk;
}

Status RefillAndReadSourceByte(std::uint8_t& byte) {
  if (Io.InIndex >= Io.InCount) {
    const Status status = RefillCurrent();
    if (status != kOk) return status;
  }
  byte = HandOutInputByte();
  return kOk;
}

void UnreadBeforeBuffer() {
  DocumentSource* source = Current();
  if (!source) return;
  if (source->Kind == kFileSource) {
    // The byte is read again from the file, which a document that cannot go
    // back refuses: its input ends there (MoveSource).
    MoveSource(TellInput() - 1);
    return;
  }
  // At the start of the buffer the step back is taken inside the text: the
  // byte came from this source, since nothing leaves the stack between a
  // read and its unread.
  const std::int64_t position = TellInput();
  if (position > 0) SeekInput(position - 1);
}

Status PeekInputByte(std::uint8_t& byte) {
  const std::uint64_t counted = Io.BytesRead;
  const Status status = ReadInputByte(byte);
  if (status == kOk) UnreadInputByte();
  Io.BytesRead = counted;
  return status;
}

void SeekInputMark(const InputMark& mark) {
  while (Io.SourceTop > mark.Source) PopInput();
  SeekInput(mark.Offset);
}

void SeekInput(std::int64_t position) {
  const DocumentSource* source = Current();
  if (source && source->Kind == kFileSource && Io.InCount) {
    // A position inside the block just read is served from the buffer: the
    // bytes there are the file's bytes at those positions.
    const std::int64_t blockStart = source->FileOffset - static_cast<std::int64_t>(Io.InCount);
    if (position >= blockStart && position <= source->FileOffset) {
      Io.InIndex = static_cast<std::uint32_t>(position - blockStart);
      return;
    }
  }
  MoveSource(position);
}

}  // namespace sg2prs
