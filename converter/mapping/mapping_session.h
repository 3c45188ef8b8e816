// Mapping sessions: the converter's handle on one mapping file. Opening one
// copies the file to a private temporary file, loads its tables through a
// reader on the copy, sets up the element context stack with the root
// group in its bottom entry, and collects the ids of the groups the rules
// name. Handles are small numbers from 1; the conversion uses one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/mapping/context_stack.h"
#include "converter/mapping/mapping_file_reader.h"
#include "converter/mapping/mapping_status.h"
#include "platform/temporary_file.h"

namespace sg2prs {

inline constexpr std::uint8_t kSessionOpen = 0x03;  // 0x01 rules and names, 0x02 context

struct MappingReaderHolder {
  MappingStatus Status;
  MappingFileReader* Reader;  // null after a failed construction
};

// One group of one rule as the matcher uses it, found when the session is
// set up rather than searched for at every element.
struct RuleGroupRef {
  std::uint32_t Slot;  // the reader's rule group slot
  std::uint16_t Id;    // GroupIdOf its offset; kNoGroupId when the rule has no group here
  // Whether context entries may use the reader's kept decoding itself: set
  // by the matcher once the group is kept, as it knows what it writes.
  enum : std::uint8_t { kUnknown, kShared, kCopied } Sharing;
  // Whether a packet of the group is marked to take an enclosing element's
  // content at the end; known with Sharing.
  bool Marked;
  // The reader's kept decoding once Sharing is kShared, else null.
  const PacketGroup* Kept;
};

// What a matching found for one rule index entry and qualifier, kept where
// the entry's rules read nothing but the element itself (RuleChoices).
inline constexpr std::uint32_t kChoiceUnknown = 0;    // not matched yet
inline constexpr std::uint32_t kChoiceNever = 1;      // the rules read the context or attributes: matched every time
inline constexpr std::uint32_t kChoiceUnmatched = 2;  // no rule, and the entry is marked resolved
inline constexpr std::uint32_t kChoiceNoMatch = 3;    // no rule, the entry left as it was
inline constexpr std::uint32_t kFirstRuleChoice = 4;  // plus the rule's place in the order of RuleGroups

struct MappingSession {
  std::uint8_t Flags;  // 0 free
  MappingReaderHolder* Reader;
  ContextStack* Context;
  // The packet-group offsets the rules name, ascending, each once; a
  // group's id is its position from 1.
  std::uint32_t* GroupIds;
  std::uint32_t GroupCount;
  // Two per rule, its start group then its end group, for the rules of the
  // first, second and third tables in turn.
  RuleGroupRef* RuleGroups;
  // Two per rule index entry, for the qualifiers 'S' and 'Q': the outcome
  // of a matching without attribute values, for the entries of one element
  // whose rules ask for no values and have no path beyond the element
  // (kChoiceUnknown until one is made), else kChoiceNever. Such a matching
  // reads only the element and the qualifier, so its outcome holds for every
  // later element of the entry's. Null when there was no memory for it.
  std::uint32_t* RuleChoices;
  platform::TemporaryFile TempCopy;
  // Set when a refused allocation cost the matcher an answer.
  bool MemoryRefused;
};

// The mapping stage's process-wide record: the session table, made with
// the ordinary allocator when the first session opens and deleted when the
// last one closes. Every field has its start value as its initializer.
struct MappingState {
  MappingSession* SessionTable = nullptr;  // records 1 to SessionCount (record 0 is never used)
  std::uint16_t SessionCount = 0;
  std::uint32_t TableRecords = 0;  // records made, record 0 among them
  // Set while an open session has failed (MappingSessionFailed), so that a
  // caller that asks after every event asks one flag.
  bool SessionFailed = false;
};

extern MappingState Mapping;

// Closes every session still open, with its temporary copy, so that the
// table goes: the mapping stage's start state. A session's records come from
// the conversion heap, which must still be there when one is open.
void ResetMappingState();

// 0 and a handle from 1; else handle 0 and the reader's status (5, 10, 11,
// 13, 14), or 13 for a failed copy or a lack of memory here. The context
// stack and groups come from the conversion heap.
MappingStatus OpenMappingSession(const char* path, std::uint16_t* handle);
// A handle out of range does nothing. The last close destroys the table.
void CloseMappingSession(std::uint16_t handle);
// Binds the mapping file's element names to the LGC's (the driver's
// ElementNameList): 13 for a handle out of range; 0 without doing anything
// when the session is not open; else the reader's status.
MappingStatus BindSessionNames(std::uint16_t handle, const std::uint8_t* names, std::size_t length);

// The open session of a handle, or null.
MappingSession* FindSession(std::uint16_t handle);

// True once a refused allocation has cost the session an answer: the name
// binding, a packet group, a request list, a rule group's copy. What it
// answered since may be wrong, so the conversion fails rather than go on.
// False for a handle out of range.
bool MappingSessionFailed(std::uint16_t handle);
// Whether any open session has failed so.
inline bool AnyMappingSessionFailed() { return Mapping.SessionFailed; }

// An element opens (with its output sequence number) or closes: one
// context entry more or less. Nothing for a handle out of range or a
// session without a context stack.
MappingStatus PushElementContext(std::uint16_t handle, std::uint16_t lgcElement, std::uint32_t instance);
MappingStatus PopElementContext(std::uint16_t handle);

// Position from 1 of a group offset in the session's set; 65534 when absent.
std::uint16_t GroupIdOf(const MappingSession& session, std::uint32_t offset);

}  // namespace sg2prs
