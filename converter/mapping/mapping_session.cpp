#include "converter/mapping/mapping_session.h"

#include <algorithm>
#include <new>
#include <span>

#include "converter/mapping/mapping_head.h"
#include "converter/mapping/mapping_messages.h"
#include "converter/mapping/rule_matching.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

MappingState Mapping;

namespace {

bool GrowSessionTable(std::uint32_t records) {
  auto* grown = static_cast<MappingSession*>(::operator new(records * sizeof(MappingSession), std::nothrow));
  if (!grown) return false;
  for (std::uint32_t i = 0; i < records; ++i) {
    if (i < Mapping.TableRecords) {
      new (&grown[i]) MappingSession(std::move(Mapping.SessionTable[i]));
      Mapping.SessionTable[i].~MappingSession();
    } else {
      new (&grown[i]) MappingSession{};
    }
  }
  ::operator delete(Mapping.SessionTable);
  Mapping.SessionTable = grown;
  Mapping.TableRecords = records;
  return true;
}

void DestroySessionTable() {
  for (std::uint32_t i = 0; i < Mapping.TableRecords; ++i) Mapping.SessionTable[i].~MappingSession();
  ::operator delete(Mapping.SessionTable);
  Mapping.SessionTable = nullptr;
  Mapping.TableRecords = 0;
  Mapping.SessionCount = 0;
}

// Whether some open session has failed, for AnyMappingSessionFailed.
void NoteSessionFailures() {
  Mapping.SessionFailed = false;
  for (std::uint16_t handle = 1; handle <= Mapping.SessionCount && Mapping.SessionTable; ++handle)
    Mapping.SessionFailed = Mapping.SessionFailed || MappingSessionFailed(handle);
}

void FreeMappingSessionRecord(MappingSession& session) {
  if (session.Reader) {
    delete session.Reader->Reader;
    delete session.Reader;
    session.Reader = nullptr;
  }
  // Whatever became of the reader, the copy goes.
  session.TempCopy.Close();
  if (session.Context) {
    ContextStackClear(*session.Context);
    ConversionHeap->Free(session.Context);
    session.Context = nullptr;
  }
  if (session.GroupIds) ConversionHeap->Free(session.GroupIds);
  session.GroupIds = nullptr;
  session.GroupCount = 0;
  if (session.RuleGroups) ConversionHeap->Free(session.RuleGroups);
  session.RuleGroups = nullptr;
  if (session.RuleChoices) ConversionHeap->Free(session.RuleChoices);
  session.RuleChoices = nullptr;
  session.MemoryRefused = false;
  session.Flags = 0;
  NoteSessionFailures();
}

// Adds the offsets of the groups the rules name to the sorted set.
bool AddGroupIds(MappingSession& session, std::span<const MappingRule> rules) {
  if (rules.empty()) return true;
  const std::size_t room = std::size_t{session.GroupCount} + 2 * rules.size();
  void* grown = ConversionHeap->Reallocate(session.GroupIds, room * sizeof(std::uint32_t));
  if (!grown) return false;
  session.GroupIds = static_cast<std::uint32_t*>(grown);
  auto insert = [&](std::uint32_t offset) {
    std::uint32_t* end = session.GroupIds + session.GroupCount;
    std::uint32_t* at = std::lower_bound(session.GroupIds, end, offset);
    if (at != end && *at == offset) return;
    std::move_backward(at, end, end + 1);
    *at = offset;
    ++session.GroupCount;
  };
  for (const MappingRule& rule : rules) {
    if (rule.StartGroupSize) insert(rule.StartGroupOffset);
    if (rule.EndGroupSize) insert(rule.EndGroupOffset);
  }
  return true;
}

bool BuildGroupIdSet(MappingSession& session) {
  const MappingFileReader& reader = *session.Reader->Reader;
  if (!AddGroupIds(session, reader.FirstRules()) || !AddGroupIds(session, reader.SecondRules()) ||
      !AddGroupIds(session, reader.ThirdRules()))
    return false;
  if (session.GroupCount == 0) {
    ConversionHeap->Free(session.GroupIds);
    session.GroupIds = nullptr;
  }
  return true;
}

// Each rule's groups with their slots and ids, in the reader's rule order.
bool BuildRuleGroups(MappingSession& session) {
  const MappingFileReader& reader = *session.Reader->Reader;
  if (reader.RuleCount() == 0) return true;
  session.RuleGroups = ConversionHeap->New<RuleGroupRef>(2 * reader.RuleCount());
  if (!session.RuleGroups) return false;
  RuleGroupRef* ref = session.RuleGroups;
  auto add = [&](std::uint32_t offset, std::uint16_t size) {
    ref->Slot = size ? reader.RuleGroupSlot(offset, size) : MappingFileReader::kNoRuleGroup;
    ref->Id = size ? GroupIdOf(session, offset) : kNoGroupId;
    ref->Sharing = RuleGroupRef::kUnknown;
    ref->Marked = false;
    ref->Kept = nullptr;
    ++ref;
  };
  for (std::span<const MappingRule> rules : {reader.FirstRules(), reader.SecondRules(), reader.ThirdRules()})
    for (const MappingRule& rule : rules) {
      add(rule.StartGroupOffset, rule.StartGroupSize);
      add(rule.EndGroupOffset, rule.EndGroupSize);
    }
  return true;
}

// Whether a matching without attribute values for the index entry reads
// nothing but the element and the qualifier: an entry of one element (the
// any element's entries serve many), no rules in the first two tables
// (which ask for values first), and no path in the third beyond the
// element. A step's conditions fail without values, whatever the context.
bool ReadsOnlyTheElement(const MappingFileReader& reader, const RuleIndexEntry& entry) {
  const std::span<const MappingRule> third = reader.ThirdRules();
  if (entry.Element == kAnyElementRule || entry.Count1 || entry.Count2 ||
      std::size_t{entry.First3} + entry.Count3 > third.size())
    return false;
  for (const MappingRule& rule : third.subspan(entry.First3, entry.Count3))
    if (rule.StepCount > 1) return false;
  return true;
}

// Without the memory for them every element is matched in full.
void BuildRuleChoices(MappingSession& session) {
  const MappingFileReader& reader = *session.Reader->Reader;
  const std::span<const RuleIndexEntry> index = reader.RuleIndex();
  if (index.empty()) return;
  session.RuleChoices = ConversionHeap->New<std::uint32_t>(2 * index.size());
  if (!session.RuleChoices) return;
  for (std::size_t i = 0; i < index.size(); ++i) {
    const std::uint32_t choice = ReadsOnlyTheElement(reader, index[i]) ? kChoiceUnknown : kChoiceNever;
    session.RuleChoices[2 * i] = session.RuleChoices[2 * i + 1] = choice;
  }
}

MappingStatus Fail(std::uint16_t handle, MappingStatus status) {
  CloseMappingSession(handle);
  return status;
}

// The reader works on a private copy, so the file can change or go while
// the document is converted. The file's head is checked first, and only what
// the format can address is copied: bytes after that are never read. A FIFO
// without a writer is not waited for: it has no size, which refuses it.
MappingStatus CopyMappingFile(MappingSession& session, const char* path) {
  platform::ErrorCode error = platform::kNoError;
  platform::FileHandle source = platform::OpenFileWithoutWaiting(path, error);
  if (!source.IsValid()) {
    ShowMappingOpenError(path, error);
    return kMappingBadFile;
  }
  std::uint64_t extent = 0;
  MappingStatus status = MeasureMappingFile(source, extent);
  if (status != kMappingOk) {
    ShowMappingRefusal(path, status);
  } else {
    session.TempCopy = platform::TemporaryFile::Create("OSE", error);
    // The reader opens the copy again without its name where it can, so the
    // name goes before the copy is written: a run killed from here on leaves
    // nothing in the temporary folder.
    session.TempCopy.RemoveNameIfReopenable();
    if (session.TempCopy.IsOpen()) error = session.TempCopy.CopyFrom(source, extent);
    if (error != platform::kNoError) {
      ShowMappingCopyError(platform::TemporaryDirectory(), error);
      status = kMappingBadFile;
    }
  }
  platform::CloseFile(source);
  return status;
}

// The steps after the record is taken; a failure leaves cleaning to Fail.
MappingStatus OpenRecord(MappingSession& session, const char* path) {
  if (const MappingStatus status = CopyMappingFile(session, path); status != kMappingOk) return status;

  session.Reader = new (std::nothrow) MappingReaderHolder{kMappingBadFile, nullptr};
  if (!session.Reader) return kMappingBadFile;
  session.Reader->Reader = new (std::nothrow) MappingFileReader(session.TempCopy.OpenPath().c_str());
  MappingFileReader* reader = session.Reader->Reader;
  if (reader) {
    session.Reader->Status = reader->Status();
    if (session.Reader->Status == kMappingOk) session.Reader->Status = reader->LoadTables();
  }
  if (session.Reader->Status != kMappingOk) {
    ShowMappingRefusal(path, session.Reader->Status);
    return session.Reader->Status;
  }
  // The reader holds the copy open; a name it still has is not needed any more.
  session.TempCopy.RemoveName();

  if (!(session.Context = ConversionHeap->New<ContextStack>())) return kMappingBadFile;
  ContextEntry bottom{};
  bottom.Element = kUnmappedElement;
  // Without its root group (or the memory for it) the session only lacks
  // what the rules would inherit from it; a refused allocation fails the
  // session (MappingSessionFailed) all the same.
  IgnoreStatus(LoadRootPacketGroup(*reader, bottom.StartGroup));
  IgnoreStatus(ContextStackPush(*session.Context, bottom));  // the new stack is empty
  session.Flags = kSessionOpen;
  if (!BuildGroupIdSet(session) || !BuildRuleGroups(session)) return kMappingBadFile;
  BuildRuleChoices(session);
  return kMappingOk;
}

}  // namespace

MappingSession* FindSession(std::uint16_t handle) {
  if (handle == 0 || handle > Mapping.SessionCount || !Mapping.SessionTable) return nullptr;
  MappingSession& session = Mapping.SessionTable[handle];
  return session.Flags ? &session : nullptr;
}

MappingStatus OpenMappingSession(const char* path, std::uint16_t* handle) {
  *handle = 0;
  if (!ConversionHeap) return kMappingBadFile;
  std::uint16_t taken = 0;
  for (std::uint16_t i = 1; i <= Mapping.SessionCount; ++i) {
    if (Mapping.SessionTable[i].Flags == 0) {
      taken = i;
      break;
    }
  }
  if (taken == 0) {
    if (Mapping.SessionCount == UINT16_MAX) return kMappingBadFile;
    if (Mapping.SessionCount + 1u >= Mapping.TableRecords &&
        !GrowSessionTable(std::max<std::uint32_t>(4, 2 * (Mapping.SessionCount + 1u)))) {
      if (Mapping.SessionCount == 0) DestroySessionTable();
      return kMappingBadFile;
    }
    taken = ++Mapping.SessionCount;
  }
  MappingSession& session = Mapping.SessionTable[taken];
  session.Reader = nullptr;
  session.Context = nullptr;
  session.GroupIds = nullptr;
  session.GroupCount = 0;
  session.RuleGroups = nullptr;
  session.RuleChoices = nullptr;
  // A record is in use from here, so a failed open closes it like any other.
  session.Flags = kSessionOpen;
  if (const MappingStatus status = OpenRecord(session, path ? path : ""); status != kMappingOk)
    return Fail(taken, status);
  *handle = taken;
  return kMappingOk;
}

void CloseMappingSession(std::uint16_t handle) {
  if (handle == 0 || handle > Mapping.SessionCount || !Mapping.SessionTable) return;
  FreeMappingSessionRecord(Mapping.SessionTable[handle]);
  for (std::uint16_t i = 1; i <= Mapping.SessionCount; ++i)
    if (Mapping.SessionTable[i].Flags) return;
  DestroySessionTable();
}

void ResetMappingState() {
  for (std::uint16_t handle = Mapping.SessionCount; handle >= 1 && Mapping.SessionTable; --handle)
    if (Mapping.SessionTable[handle].Flags) CloseMappingSession(handle);
  if (Mapping.SessionTable) DestroySessionTable();
  Mapping = MappingState{};
}

MappingStatus BindSessionNames(std::uint16_t handle, const std::uint8_t* names, std::size_t length) {
  if (handle == 0 || handle > Mapping.SessionCount || !Mapping.SessionTable) return kMappingBadFile;
  MappingSession* session = FindSession(handle);
  if (!session || !session->Reader || !session->Reader->Reader) return kMappingOk;
  const MappingStatus status = session->Reader->Reader->BuildNameIdMap(NameListView(names, length));
  if (MappingSessionFailed(handle)) Mapping.SessionFailed = true;
  return status;
}

bool MappingSessionFailed(std::uint16_t handle) {
  const MappingSession* session = FindSession(handle);
  if (!session) return false;
  const MappingFileReader* reader = session->Reader ? session->Reader->Reader : nullptr;
  return session->MemoryRefused || (reader && reader->MemoryRefused());
}

MappingStatus PushElementContext(std::uint16_t handle, std::uint16_t lgcElement, std::uint32_t instance) {
  MappingSession* session = FindSession(handle);
  if (!session || !session->Context || !session->Reader || !session->Reader->Reader) return kMappingBadFile;
  ContextEntry entry{};
  // An element the mapping file does not name gets the unmapped id, which no
  // rule names.
  IgnoreStatus(session->Reader->Reader->MapNameId(lgcElement, entry.Element));
  entry.Instance = instance;
  entry.EntryFlags = kNewEntryFlags;
  return ContextStackPush(*session->Context, entry);
}

MappingStatus PopElementContext(std::uint16_t handle) {
  MappingSession* session = FindSession(handle);
  if (!session || !session->Context) return kMappingBadFile;
  return ContextStackPop(*session->Context);
}

std::uint16_t GroupIdOf(const MappingSession& session, std::uint32_t offset) {
  if (!session.GroupIds) return kNoGroupId;
  const std::uint32_t* begin = session.GroupIds;
  const std::uint32_t* end = begin + session.GroupCount;
  const std::uint32_t* at = std::lower_bound(begin, end, offset);
  if (at == end || *at != offset) return kNoGroupId;
  return static_cast<std::uint16_t>(at - begin + 1);
}

}  // namespace sg2prs
