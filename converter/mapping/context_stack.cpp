/*
 * Maintains the context stack: a push copies an entry onto the top unless the stack is full, a pop
 * resets the top entry before dropping it, and a clear pops every entry. Resetting frees the
 * groups the entry owns, lets shared ones go, and clears its ids, pointers and group flags.
 */
#include "converter/mapping/context_stack.h"

#include "converter/mapping/attribute_requests.h"
#include "converter/mapping/mapping_status.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

MappingStatus ContextStackPush(ContextStack& stack, const ContextEntry& entry) {
  // A full stack refuses the entry uncopied and counts the refusal.
  if (stack.Depth >= kContextCapacity) {
    ++stack.RefusedPushes;
    return kMappingBadFile;
  }
  stack.Entries[stack.Depth++] = entry;
  return kMappingOk;
}

MappingStatus ContextStackPop(ContextStack& stack) {
  if (stack.Depth == 0) return kMappingBadFile;
  // Depth drops first, so the reset clears the entry just removed.
  ResetContextEntryActions(stack.Entries[--stack.Depth]);
  return kMappingOk;
}

void ContextStackClear(ContextStack& stack) {
  while (stack.Depth) IgnoreStatus(ContextStackPop(stack));  // a pop fails only on an empty stack
}

void ResetContextEntryActions(ContextEntry& entry) {
  entry.StartGroupId = 0;
  entry.EndGroupId = 0;
  // Without a conversion heap nothing is freed, yet pointers and flags are still cleared below.
  if (ConversionHeap) {
    if (!(entry.EntryFlags & kStartShared)) ConversionHeap->Free(entry.StartGroup);
    if (!(entry.EntryFlags & kEndShared)) ConversionHeap->Free(entry.EndGroup);
    FreeRequestList(entry.RequestGroup);
  }
  entry.EntryFlags &= ~(kStartShared | kEndShared | kEndUnmarked);
  entry.StartGroup = nullptr;
  entry.EndGroup = nullptr;
  entry.RequestGroup = nullptr;
}

}  // namespace sg2prs
