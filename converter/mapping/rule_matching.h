// Rule matching: which action group applies to the top element of a
// session's context stack at its start or its end.
//
// The rules of an element lie in up to three rule tables; each rule names a
// context path (innermost last), optional attribute conditions on its steps
// and a qualifier letter. Matching rules with conditions is a two-step
// exchange: the matcher first hands out the attribute values it needs, the
// caller fills them in and asks again with the answered list. A match in an
// earlier table ends the search whatever its score; within a table the
// longest path wins, then the event's own qualifier, then the earliest rule.
#pragma once

#include <cstdint>

#include "converter/mapping/attribute_requests.h"
#include "converter/mapping/mapping_session.h"
#include "converter/mapping/mapping_status.h"
#include "converter/mapping/packet_group.h"

namespace sg2prs {

inline constexpr std::uint16_t kStartEvent = 256;
inline constexpr std::uint16_t kEndEvent = 257;

// Statuses of the matcher, in the mapping family.
inline constexpr MappingStatus kNoRule = kMappingNotFound;

// What a matching handed to the caller; FreeMatchOutput frees what it owns.
struct MatchOutput {
  enum Kind : std::uint8_t { kNothing, kRuleGroup, kRequestList } Handed = kNothing;
  // kRuleGroup: the rule's group, to be read before the session's context
  // changes. It is lent (the context entry's own, which an action list only
  // reads, so no copy is made for it) unless it is `Owned`.
  const PacketGroup* Group = nullptr;
  PacketGroup* Owned = nullptr;     // the caller's copy: end packets inherited, or a group the entry let go
  RequestList* Requests = nullptr;  // kRequestList: the values to fill in
};

// event 256 or 257; qualifier 'Q' or 'S'. `actionId` is in/out: the id of
// the group that applies (65534 none, 0 when the group depends on enclosing
// elements); when it already equals that id nothing is handed out. 0, 10
// no rule, 13 malformed tables, 5 out of memory.
MappingStatus MatchElementEvent(std::uint16_t handle, std::uint16_t event, std::uint8_t qualifier,
                                std::uint16_t& actionId, const RequestList* answers, MatchOutput& out);

// Letter 'd' and flags 0 unless the element class table has an entry for
// the LGC element: 0 found (or no session), 10 no table or no entry.
MappingStatus GetElementClass(std::uint16_t handle, std::uint16_t element, std::uint8_t* letter, std::uint8_t* flags);

// The mapping file's root group (packet group 0), or none: always 0 unless
// the group cannot be loaded.
MappingStatus LoadRootPacketGroup(MappingFileReader& reader, PacketGroup*& group);

// Frees a handed-out result.
void FreeMatchOutput(MatchOutput& out);

}  // namespace sg2prs
