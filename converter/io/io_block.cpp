/*
 * Owns the single IoBlock and its setup and teardown. InitIoBuffers clears the block, then
 * allocates the input buffer, the output buffer and the source stack. FreeIoBuffers releases those
 * along with the texts and kept blocks still on the stack.
 */
#include "converter/io/io_block.h"

#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"

namespace sg2prs {

IoBlock Io = {};

void ResetIoState() { Io = IoBlock{}; }

Status InitIoBuffers() {
  ResetIoState();
  // Smaller buffers when memory is short: halves of the block down to the
  // smallest are tried.
  Io.BlockSize = kIoBlockSize;
  while (!(Io.InBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(Io.BlockSize)))) {
    Io.BlockSize /= 2;
    // Starting at 65536, the sizes tried are 65536, 32768, and so on down to 512; a failure at 512
    // halves the size to 256, which is below the smallest, and returns 2.
    if (Io.BlockSize < kSmallestIoBlock) return kOutOfMemory;
  }
  Io.OutBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(Io.BlockSize));
  if (!Io.OutBuffer) {
    // Once more at half the size, both buffers alike.
    Io.BlockSize /= 2;
    void* shrunk = ConversionHeap->Reallocate(Io.InBuffer, Io.BlockSize);
    if (!shrunk) return kOutOfMemory;
    Io.InBuffer = static_cast<std::uint8_t*>(shrunk);
    Io.OutBuffer = static_cast<std::uint8_t*>(ConversionHeap->Allocate(Io.BlockSize));
    if (!Io.OutBuffer) return kOutOfMemory;
  }
  // This makes only the empty entry 0, and SourceCapacity stays 0. The first push therefore
  // reallocates the array to two entries and sets the capacity to 1.
  Io.Sources = ConversionHeap->New<DocumentSource>(1);
  if (!Io.Sources) return kOutOfMemory;
  return kOk;
}

void FreeIoBuffers() {
  if (ConversionHeap) {
    // Sources is checked because a failed InitIoBuffers may have left it null.
    for (int i = 1; Io.Sources && i <= Io.SourceTop; ++i) {
      if (Io.Sources[i].Kind == kMemorySource) ConversionHeap->Free(Io.Sources[i].Text);
      ConversionHeap->Free(Io.Sources[i].KeptBlock);
    }
    ConversionHeap->Free(Io.InBuffer);
    ConversionHeap->Free(Io.SpareBuffer);
    ConversionHeap->Free(Io.OutBuffer);
    ConversionHeap->Free(Io.Sources);
  }
  Io.InBuffer = nullptr;
  Io.SpareBuffer = nullptr;
  Io.OutBuffer = nullptr;
  Io.Sources = nullptr;
  Io.SourceTop = 0;
  Io.SourceCapacity = 0;
  Io.InCount = Io.InIndex = 0;
  Io.OutPending = 0;
}

}  // namespace sg2prs
