// The element context stack of a mapping session: one entry per open mapped
// element, bottom entry first. The rule matcher reads the path of elements
// from it and caches in each entry the action groups found for it, so an
// element's rules are looked up once however many events it has.
#pragma once

#include <cstdint>

#include "converter/mapping/mapping_status.h"
#include "converter/mapping/packet_group.h"

namespace sg2prs {

struct RequestList;

// EntryFlags.
inline constexpr std::uint16_t kStartPending = 0x01;
inline constexpr std::uint16_t kEndPending = 0x02;
inline constexpr std::uint16_t kRequestPending = 0x04;
inline constexpr std::uint16_t kReadsEnclosing = 0x40;  // its groups read an enclosing element
inline constexpr std::uint16_t kNewEntryFlags = kStartPending | kEndPending | kRequestPending;
// The group is the mapping file reader's kept decoding, which nothing
// writes to: the entry uses it in place of a copy of its own.
inline constexpr std::uint16_t kStartShared = 0x100;
inline constexpr std::uint16_t kEndShared = 0x200;
// The end group has no packet marked to take an enclosing element's
// content, so nothing is inherited at the element's end.
inline constexpr std::uint16_t kEndUnmarked = 0x400;

inline constexpr std::uint16_t kUnmappedElement = 0xFFFF;
inline constexpr std::uint16_t kNoGroupId = 65534;

struct ContextEntry {
  std::uint16_t Element;   // mapping element id; 0xFFFF unnamed (and the bottom entry)
  std::uint32_t Instance;  // the output entry's sequence number
  std::uint16_t EntryFlags;
  PacketGroup* StartGroup;  // decoded groups, owned by the entry unless shared
  PacketGroup* EndGroup;
  RequestList* RequestGroup;
  std::uint16_t StartGroupId;
  std::uint16_t EndGroupId;
};

// Room for the 500 output entries and the bottom entry: the stack cannot
// outgrow it, and a push beyond it is refused and counted.
inline constexpr std::uint16_t kContextCapacity = 501;

struct ContextStack {
  ContextEntry Entries[kContextCapacity];
  std::uint16_t Depth;
  std::uint32_t RefusedPushes;
};

// 0, or 13 when the stack is full.
MappingStatus ContextStackPush(ContextStack& stack, const ContextEntry& entry);
// 0, or 13 when it is empty. Frees the popped entry's groups.
MappingStatus ContextStackPop(ContextStack& stack);
// Pops every entry.
void ContextStackClear(ContextStack& stack);
// Frees the entry's groups (a shared one is only let go) and clears their
// ids; its flags stay but for those that describe the groups.
void ResetContextEntryActions(ContextEntry& entry);
// Depth - 1, or 0 when empty.
inline std::uint16_t ContextStackTopIndex(const ContextStack& stack) {
  return stack.Depth ? static_cast<std::uint16_t>(stack.Depth - 1) : 0;
}

}  // namespace sg2prs
