#include "converter/mapping/rule_matching.h"

#include <cstring>
#include <span>

#include "converter/mapping/little_endian.h"
#include "converter/mapping/packet_walk.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/settings.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kAttributeValueCode = 277;
constexpr std::uint16_t kInstanceCodeA = 344;
constexpr std::uint16_t kInstanceCodeB = 345;
constexpr std::uint32_t k277Levels = 8;      // u16: how many context entries up
constexpr std::uint32_t kInstanceSlot = 10;  // u16, filled here
constexpr std::uint8_t kInheritMark = 0x08;
constexpr std::uint8_t kInherited = 0x80;
constexpr std::uint8_t kInheritedMark = 0x88;
constexpr std::uint8_t kConditionOrEmpty = 0x02;
constexpr std::uint8_t kMatchWithCase = 1;
constexpr std::uint16_t kFirstUnmappedId = 0x8000;

MappingStatus CopyPacketGroup(const PacketGroup* group, PacketGroup*& copy) {
  copy = nullptr;
  if (!group || GroupByteLength(group) == 0) return kMappingOk;
  const std::uint16_t size = GroupByteLength(group);
  copy = static_cast<PacketGroup*>(ConversionHeap->Allocate(size));
  if (!copy) return kMappingNoMemory;
  std::memcpy(copy, group, size);
  return kMappingOk;
}

MappingStatus EnsurePacketGroup(MappingFileReader& reader, std::uint32_t offset, std::uint16_t size,
                                PacketGroup*& slot) {
  if (size == 0 || slot) return kMappingOk;
  return reader.LoadPacketGroup(*ConversionHeap, reader.PacketBase() + offset, size, slot);
}

// Whether FillInstanceNumbers writes anything into the group: only the
// packets it visits with these codes take a number.
bool TakesInstanceNumbers(const PacketGroup* group) {
  bool takes = false;
  ForEachPacket(group, true, [&](std::uint32_t offset) {
    const std::uint16_t code = PacketCodeAt(group, offset);
    takes = takes || code == kAttributeValueCode || code == kInstanceCodeA || code == kInstanceCodeB;
  });
  return takes;
}

// A packet that InheritEndPackets replaces: marked, and not replaced yet.
bool MarkedForInheritance(const PacketGroup* group, std::uint32_t offset) {
  const std::uint8_t flags = group[offset + kPacketFlags];
  return (flags & kInheritMark) && flags < kInherited;
}

bool HasMarkedPackets(const PacketGroup* group) {
  bool marked = false;
  ForEachPacket(group, false, [&](std::uint32_t offset) { marked = marked || MarkedForInheritance(group, offset); });
  return marked;
}

// A rule's group decoded into the conversion heap for an entry; the first
// load that the reader keeps tells what the group is.
MappingStatus LoadRuleGroupCopy(MappingFileReader& reader, RuleGroupRef& ref, std::uint32_t offset, std::uint16_t size,
                                PacketGroup*& slot) {
  if (ref.Slot == MappingFileReader::kNoRuleGroup) return EnsurePacketGroup(reader, offset, size, slot);
  const MappingStatus status = reader.LoadRuleGroup(*ConversionHeap, ref.Slot, slot);
  if (status == kMappingOk && ref.Sharing == RuleGroupRef::kUnknown)
    if (const PacketGroup* kept = reader.KeptRuleGroup(ref.Slot)) {
      ref.Sharing = TakesInstanceNumbers(kept) ? RuleGroupRef::kCopied : RuleGroupRef::kShared;
      ref.Marked = HasMarkedPackets(kept);
      if (ref.Sharing == RuleGroupRef::kShared) ref.Kept = kept;
    }
  return status;
}

// EnsurePacketGroup for a rule's group. A group that takes no instance
// numbers is the same for every entry, so once the reader has kept its
// decoding the entry uses that in place of a copy (`shared` set).
inline MappingStatus EnsureRuleGroup(MappingFileReader& reader, RuleGroupRef& ref, std::uint32_t offset,
                                     std::uint16_t size, PacketGroup*& slot, std::uint16_t& flags,
                                     std::uint16_t shared) {
  if (size == 0 || slot) return kMappingOk;
  if (ref.Kept) {
    // Never written through: the entry's flag says it is not its own.
    slot = const_cast<PacketGroup*>(ref.Kept);
    flags |= shared;
    return kMappingOk;
  }
  return LoadRuleGroupCopy(reader, ref, offset, size, slot);
}

// Hands a group out as a copy would have been: not when it is empty.
void LendPacketGroup(const PacketGroup* group, MatchOutput& out) {
  if (!group || GroupByteLength(group) == 0) return;
  out.Group = group;
  out.Handed = MatchOutput::kRuleGroup;
}

// One matching: the session's tables and the top entry of its context.
class Matcher {
 public:
  Matcher(MappingSession& session, std::uint16_t event, std::uint8_t qualifier, const RequestList* answers)
      : reader_(*session.Reader->Reader),
        session_(session),
        context_(*session.Context),
        top_(ContextStackTopIndex(*session.Context)),
        event_(event),
        qualifier_(qualifier),
        answers_(answers) {}

  MappingStatus MatchRules(std::uint16_t& actionId, MatchOutput& out);
  MappingStatus InheritEndPackets(MatchOutput& out);

 private:
  ContextEntry& Top() { return context_.Entries[top_]; }
  bool IsStart() const { return event_ == kStartEvent; }
  void MarkUnmatched(std::uint16_t& actionId);

  MappingStatus ChooseRule(const RuleIndexEntry& index, std::uint16_t& actionId, std::size_t& position,
                           MatchOutput& out);
  std::uint32_t* RememberedChoice(const RuleIndexEntry& index) const;
  MappingStatus MatchIndexEntry(const RuleIndexEntry& index, std::uint16_t& actionId, std::size_t& position,
                                bool& unmatched, MatchOutput& out);
  const MappingRule& RuleAt(std::size_t position) const;
  MappingStatus MatchRuleTable(std::span<const MappingRule> table, std::uint16_t first, std::uint16_t count,
                               const MappingRule*& rule) const;
  bool MatchContextPath(const MappingRule& rule, std::uint32_t& score) const;
  bool MatchConditions(std::uint16_t element, std::uint16_t first, std::uint16_t count) const;
  bool MatchCondition(std::uint16_t element, const AttributeCondition& condition) const;
  std::uint16_t LookupValueId(std::string_view value, bool withCase) const;

  MappingStatus BuildAttributeRequest(MatchOutput& out);
  MappingStatus RequestRuleAttributes(std::span<const MappingRule> table, std::uint16_t first, std::uint16_t count);
  MappingStatus RequestPathAttributes(const MappingRule& rule);
  MappingStatus AddConditionRequests(const ContextStep& step, std::uint16_t k);
  bool HasRequest(std::uint16_t level, std::uint16_t attribute) const;
  std::string_view FindNameText(std::uint16_t attribute) const;

  MappingStatus LoadRuleGroups(const MappingRule& rule, RuleGroupRef* groups, MatchOutput& out);
  void FillInstanceNumbers();
  MappingStatus ReplaceFromGroup(const PacketGroup* source, const PacketGroup*& group, PacketGroup*& owned,
                                 std::uint32_t offset);

  MappingFileReader& reader_;
  MappingSession& session_;
  ContextStack& context_;
  const std::uint16_t top_;
  const std::uint16_t event_;
  const std::uint8_t qualifier_;
  const RequestList* answers_;
};

void Matcher::MarkUnmatched(std::uint16_t& actionId) {
  Top().EntryFlags &= ~(kStartPending | kEndPending | kRequestPending | kReadsEnclosing);
  Top().StartGroupId = Top().EndGroupId = kNoGroupId;
  actionId = kNoGroupId;
}

MappingStatus Matcher::MatchRules(std::uint16_t& actionId, MatchOutput& out) {
  if (reader_.RuleIndex().empty()) return kMappingBadFile;
  ContextEntry& e = Top();

  // Resolved at an earlier event: served from the entry.
  if (!(e.EntryFlags & (IsStart() ? kStartPending : kEndPending))) {
    const PacketGroup* group = IsStart() ? e.StartGroup : e.EndGroup;
    const std::uint16_t id = IsStart() ? e.StartGroupId : e.EndGroupId;
    if (!group) {
      actionId = kNoGroupId;
      return kNoRule;
    }
    if (actionId != 0 && actionId == id) return kMappingOk;
    LendPacketGroup(group, out);
    actionId = id;
    return kMappingOk;
  }

  const RuleIndexEntry* index = reader_.FindRuleIndexEntry(e.Element);
  if (!index) {
    MarkUnmatched(actionId);
    return kNoRule;
  }
  std::size_t position = 0;
  if (const MappingStatus status = ChooseRule(*index, actionId, position, out);
      status != kMappingOk || out.Handed == MatchOutput::kRequestList)
    return status;
  const MappingRule& rule = RuleAt(position);
  RuleGroupRef* groups = session_.RuleGroups + 2 * position;

  // The ids GroupIdOf gives the rule's groups, found when the session was
  // set up.
  e.StartGroupId = groups[0].Id;
  e.EndGroupId = groups[1].Id;
  std::uint16_t id = IsStart() ? e.StartGroupId : e.EndGroupId;

  MappingStatus status = kMappingOk;
  if (actionId == 0 || actionId != id) {
    status = LoadRuleGroups(rule, groups, out);
    if (status != kMappingOk) id = kNoGroupId;
  }
  // Groups that read enclosing elements are found afresh at every event.
  if (e.EntryFlags & kReadsEnclosing) {
    id = 0;
    // The group handed out outlives the entry's hold on it.
    if (out.Group && out.Group == e.StartGroup && !(e.EntryFlags & kStartShared)) {
      out.Owned = e.StartGroup;
      e.StartGroup = nullptr;
    } else if (out.Group && out.Group == e.EndGroup && !(e.EntryFlags & kEndShared)) {
      out.Owned = e.EndGroup;
      e.EndGroup = nullptr;
    }
    ResetContextEntryActions(e);
    e.EntryFlags = (e.EntryFlags & ~kReadsEnclosing) | kNewEntryFlags;
  }
  actionId = id;
  return status;
}

// The rule for the top entry: 0 and its place in the order of the
// session's RuleGroups, else the matching's result with `actionId` and the
// entry as it leaves them (0 too, with a request list handed out, when the
// rules need attribute values first). A matching that reads nothing but the
// index entry and the qualifier is made once for them.
MappingStatus Matcher::ChooseRule(const RuleIndexEntry& index, std::uint16_t& actionId, std::size_t& position,
                                  MatchOutput& out) {
  std::uint32_t* remembered = RememberedChoice(index);
  if (remembered && *remembered != kChoiceUnknown) {
    switch (*remembered) {
      case kChoiceUnmatched: MarkUnmatched(actionId); return kNoRule;
      case kChoiceNoMatch: actionId = kNoGroupId; return kNoRule;
      default: position = *remembered - kFirstRuleChoice; return kMappingOk;
    }
  }
  bool unmatched = false;
  const MappingStatus status = MatchIndexEntry(index, actionId, position, unmatched, out);
  if (remembered && out.Handed == MatchOutput::kNothing) {
    if (status == kMappingOk)
      *remembered = kFirstRuleChoice + static_cast<std::uint32_t>(position);
    else if (status == kNoRule)
      *remembered = unmatched ? kChoiceUnmatched : kChoiceNoMatch;
  }
  return status;
}

// Where the outcome of matching the index entry with this event's qualifier
// is kept; null when it is matched every time.
std::uint32_t* Matcher::RememberedChoice(const RuleIndexEntry& index) const {
  if (!Settings.RememberRuleChoices || answers_ || !session_.RuleChoices || (qualifier_ != 'Q' && qualifier_ != 'S'))
    return nullptr;
  std::uint32_t* choice =
      session_.RuleChoices + 2 * static_cast<std::size_t>(&index - reader_.RuleIndex().data()) + (qualifier_ == 'Q');
  return *choice == kChoiceNever ? nullptr : choice;
}

// The tables in order: the first and the second (with answered attribute
// values only), then the third. `unmatched` tells a failed match that
// marked the entry resolved from one that left it to be matched again.
MappingStatus Matcher::MatchIndexEntry(const RuleIndexEntry& index, std::uint16_t& actionId, std::size_t& position,
                                       bool& unmatched, MatchOutput& out) {
  if (reader_.ContextSteps().empty()) {
    actionId = kNoGroupId;
    return kMappingBadFile;
  }
  if (index.Count1 || index.Count2) {
    if (reader_.AttributeConditions().empty() || reader_.ConditionValues().empty()) {
      actionId = kNoGroupId;
      return kMappingBadFile;
    }
    if (!answers_) {
      const MappingStatus status = BuildAttributeRequest(out);
      if (status != kMappingOk || out.Handed == MatchOutput::kRequestList) {
        actionId = kNoGroupId;
        return status;
      }
    }
  }

  const MappingRule* rule = nullptr;
  auto match = [&](std::span<const MappingRule> table, std::size_t before, std::uint16_t first, std::uint16_t count) {
    const MappingStatus status = MatchRuleTable(table, first, count, rule);
    if (rule) position = before + static_cast<std::size_t>(rule - table.data());
    return status;
  };
  const std::size_t firstCount = reader_.FirstRules().size();
  const std::size_t secondCount = reader_.SecondRules().size();
  if (answers_) {
    // Only a match counts here: without one the next table is tried. (The
    // ranges lie in their tables, as the reader checked.)
    if (index.Count1) IgnoreStatus(match(reader_.FirstRules(), 0, index.First1, index.Count1));
    if (!rule && index.Count2) IgnoreStatus(match(reader_.SecondRules(), firstCount, index.First2, index.Count2));
  }
  if (rule) return kMappingOk;
  if (index.Count3 == 0) {
    MarkUnmatched(actionId);
    unmatched = true;
    return kNoRule;
  }
  const MappingStatus status = match(reader_.ThirdRules(), firstCount + secondCount, index.First3, index.Count3);
  if (status != kMappingOk) actionId = kNoGroupId;
  return status;
}

const MappingRule& Matcher::RuleAt(std::size_t position) const {
  const std::size_t firstCount = reader_.FirstRules().size();
  const std::size_t secondCount = reader_.SecondRules().size();
  if (position < firstCount) return reader_.FirstRules()[position];
  if (position < firstCount + secondCount) return reader_.SecondRules()[position - firstCount];
  return reader_.ThirdRules()[position - firstCount - secondCount];
}

MappingStatus Matcher::MatchRuleTable(std::span<const MappingRule> table, std::uint16_t first, std::uint16_t count,
                                      const MappingRule*& rule) const {
  rule = nullptr;
  if (count == 0) return kNoRule;
  if (table.empty() || std::size_t{first} + count > table.size()) return kMappingBadFile;
  if (table[first].StepCount == 0) return kNoRule;
  std::uint32_t best = 0;
  bool exact = false;
  for (const MappingRule& candidate : table.subspan(first, count)) {
    std::uint32_t score = 0;
    if (!MatchContextPath(candidate, score)) continue;
    if (candidate.Qualifier == 'Q' && qualifier_ != 'Q') continue;
    const bool own = candidate.Qualifier == qualifier_;
    if (score > best || (score == best && own && !exact)) {
      rule = &candidate;
      best = score;
      exact = own;
    }
  }
  return rule ? kMappingOk : kNoRule;
}

// The steps name the entries from top - n + 1 to the top, outermost first.
bool Matcher::MatchContextPath(const MappingRule& rule, std::uint32_t& score) const {
  score = 0;
  const std::span<const ContextStep> steps = reader_.ContextSteps();
  const std::uint32_t n = rule.StepCount;
  if (n == 0 || top_ < n || std::size_t{rule.FirstStep} + n > steps.size()) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    const ContextStep& step = steps[rule.FirstStep + i];
    if (context_.Entries[top_ - n + 1 + i].Element != step.Element) return false;
    if (step.ConditionCount && !MatchConditions(step.Element, step.FirstCondition, step.ConditionCount)) return false;
  }
  score = n;
  return true;
}

bool Matcher::MatchConditions(std::uint16_t element, std::uint16_t first, std::uint16_t count) const {
  const std::span<const AttributeCondition> conditions = reader_.AttributeConditions();
  if (std::size_t{first} + count > conditions.size()) return false;
  for (const AttributeCondition& condition : conditions.subspan(first, count))
    if (!MatchCondition(element, condition)) return false;
  return true;
}

// The answered values of the condition's attribute on the element: the
// level of the step is not compared, as the file format expects.
bool Matcher::MatchCondition(std::uint16_t element, const AttributeCondition& condition) const {
  if (!answers_) return false;
  const std::span<const ConditionValue> values = reader_.ConditionValues();
  if (condition.ValueRef >= values.size()) return false;
  const std::uint16_t expected = values[condition.ValueRef].Value;
  for (std::uint32_t i = 0; i < answers_->Count; ++i) {
    const AttributeRequest& request = answers_->Items[i];
    if (request.RequestTop != top_ || request.Element != element || request.Attribute != condition.Attribute) continue;
    const std::string_view value = request.Value ? request.Value : "";
    if ((condition.ConditionFlags & kConditionOrEmpty) && value.empty()) return true;
    const std::uint16_t id = LookupValueId(value, condition.MatchMode == kMatchWithCase);
    if (id != kUnmappedElement && id == expected) return true;
  }
  return false;
}

std::uint16_t Matcher::LookupValueId(std::string_view value, bool withCase) const {
  std::uint16_t id = kUnmappedElement;
  const MappingStatus found =
      withCase ? FindNameId(reader_.ValueNames(), value, id) : FindNameIdNoCase(reader_.ValueNames(), value, id);
  return found == kMappingOk ? id : kUnmappedElement;
}

MappingStatus Matcher::BuildAttributeRequest(MatchOutput& out) {
  ContextEntry& e = Top();
  const RuleIndexEntry* index = reader_.FindRuleIndexEntry(e.Element);
  if (e.EntryFlags & kRequestPending) {
    MappingStatus status = RequestRuleAttributes(reader_.FirstRules(), index->First1, index->Count1);
    if (status == kMappingOk) status = RequestRuleAttributes(reader_.SecondRules(), index->First2, index->Count2);
    if (status != kMappingOk) {
      FreeRequestList(e.RequestGroup);
      return status;
    }
    e.EntryFlags &= ~kRequestPending;
  }
  if (!e.RequestGroup) return kMappingOk;
  const MappingStatus status = CopyRequestList(*e.RequestGroup, out.Requests);
  if (out.Requests) out.Handed = MatchOutput::kRequestList;
  return status;
}

MappingStatus Matcher::RequestRuleAttributes(std::span<const MappingRule> table, std::uint16_t first,
                                             std::uint16_t count) {
  if (count == 0) return kMappingOk;
  if (table.empty() || std::size_t{first} + count > table.size() || table[first].StepCount == 0) return kMappingBadFile;
  for (const MappingRule& rule : table.subspan(first, count)) {
    const MappingStatus status = RequestPathAttributes(rule);
    if (status != kMappingOk && status != kNoRule) return status;
  }
  return kMappingOk;
}

// Requests the values that the path's conditions read, when the path fits
// the context.
MappingStatus Matcher::RequestPathAttributes(const MappingRule& rule) {
  const std::span<const ContextStep> steps = reader_.ContextSteps();
  const std::uint32_t n = rule.StepCount;
  if (n == 0 || top_ + 1u < n || std::size_t{rule.FirstStep} + n > steps.size()) return kNoRule;
  std::size_t conditions = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const ContextStep& step = steps[rule.FirstStep + i];
    if (context_.Entries[top_ - n + 1 + i].Element != step.Element) return kNoRule;
    conditions += step.ConditionCount;
  }
  if (GrowRequestList(Top().RequestGroup, conditions) != kMappingOk) return kMappingNoMemory;
  for (std::uint32_t i = 0; i < n; ++i) {
    const MappingStatus status =
        AddConditionRequests(steps[rule.FirstStep + i], static_cast<std::uint16_t>(top_ - n + 1 + i));
    if (status != kMappingOk) return status;
  }
  return kMappingOk;
}

MappingStatus Matcher::AddConditionRequests(const ContextStep& step, std::uint16_t k) {
  RequestList* list = Top().RequestGroup;
  if (!list) return kMappingNoMemory;
  const std::span<const AttributeCondition> conditions = reader_.AttributeConditions();
  if (std::size_t{step.FirstCondition} + step.ConditionCount > conditions.size()) return kMappingBadFile;
  const auto level = static_cast<std::uint16_t>(k - 1);
  for (const AttributeCondition& condition : conditions.subspan(step.FirstCondition, step.ConditionCount)) {
    if (HasRequest(level, condition.Attribute)) continue;
    AttributeRequest request{};
    request.Level = level;
    request.RequestTop = top_;
    request.Element = step.Element;
    request.Attribute = condition.Attribute;
    request.ValueRef = condition.ValueRef;
    request.Instance = context_.Entries[k].Instance;
    request.Name = FindNameText(condition.Attribute);
    AppendRequest(*list, request);
  }
  return kMappingOk;
}

bool Matcher::HasRequest(std::uint16_t level, std::uint16_t attribute) const {
  const RequestList* list = context_.Entries[top_].RequestGroup;
  for (std::uint32_t i = 0; list && i < list->Count; ++i) {
    const AttributeRequest& request = list->Items[i];
    if (request.RequestTop == top_ && request.Level == level && request.Attribute == attribute) return true;
  }
  return false;
}

std::string_view Matcher::FindNameText(std::uint16_t attribute) const {
  for (const NameEntry& entry : reader_.AttributeNames())
    if (entry.Id == attribute) return entry.Name;
  return {};
}

MappingStatus Matcher::LoadRuleGroups(const MappingRule& rule, RuleGroupRef* groups, MatchOutput& out) {
  ContextEntry& e = Top();
  MappingStatus status = EnsureRuleGroup(reader_, groups[0], rule.StartGroupOffset, rule.StartGroupSize, e.StartGroup,
                                         e.EntryFlags, kStartShared);
  if (status == kMappingOk) e.EntryFlags &= ~kStartPending;
  const bool endHeld = e.EndGroup;
  const MappingStatus end =
      EnsureRuleGroup(reader_, groups[1], rule.EndGroupOffset, rule.EndGroupSize, e.EndGroup, e.EntryFlags, kEndShared);
  if (end == kMappingOk) e.EntryFlags &= ~kEndPending;
  // A group loaded here has the kept decoding's marks, a copy too.
  if (!endHeld && e.EndGroup && groups[1].Sharing != RuleGroupRef::kUnknown && !groups[1].Marked)
    e.EntryFlags |= kEndUnmarked;
  if (status == kMappingOk) status = end;
  FillInstanceNumbers();
  LendPacketGroup(IsStart() ? e.StartGroup : e.EndGroup, out);
  return status;
}

// A 277 names a context entry by its distance up the stack; the slot gets
// that entry's index plus 1 (0: none), so the action reads the sequence
// number in full from the entry. 344 and 345 carry the element's own.
void Matcher::FillInstanceNumbers() {
  ContextEntry& e = Top();
  bool lastReachesBottom = false;
  auto fill = [&](PacketGroup* group, bool start) {
    ForEachPacket(group, true, [&](std::uint32_t offset) {
      std::uint8_t* packet = group + offset;
      const std::uint16_t code = PacketCodeAt(group, offset);
      if (code == kAttributeValueCode) {
        const std::uint16_t levels = LoadU16(packet + k277Levels);
        const bool within = levels <= top_;
        StoreU16(packet + kInstanceSlot, within ? static_cast<std::uint16_t>(top_ - levels + 1) : 0);
        if (levels) e.EntryFlags |= kReadsEnclosing;
        if (start) lastReachesBottom = !within || context_.Entries[top_ - levels].Element >= kFirstUnmappedId;
      } else if (code == kInstanceCodeA || code == kInstanceCodeB) {
        StoreU16(packet + kInstanceSlot, static_cast<std::uint16_t>(e.Instance));
      }
    });
  };
  // A shared group takes no numbers: the walk would write nothing and
  // leave the flags as they are.
  if (!(e.EntryFlags & kStartShared)) fill(e.StartGroup, true);
  if (!lastReachesBottom && !(e.EntryFlags & kEndShared)) fill(e.EndGroup, false);
}

// The packets of an end group marked for inheritance take the content of
// the same-coded packets of the nearest enclosing start group that has any,
// then the next one down, the root group last. The group handed out is
// lent; the first packet replaced makes it the caller's own copy, so the
// entry's group stays as it was. 0, or 5 when that copy cannot be made.
MappingStatus Matcher::InheritEndPackets(MatchOutput& out) {
  if (!out.Group || context_.Depth < 2 || !Top().StartGroup) return kMappingOk;
  // Known to have nothing to replace: the walk would change nothing.
  if ((Top().EntryFlags & kEndUnmarked) && out.Group == Top().EndGroup) return kMappingOk;
  const PacketGroup* group = out.Group;
  MappingStatus status = kMappingOk;
  for (int j = top_ - 1; j >= 0 && status == kMappingOk; --j) {
    const PacketGroup* source = context_.Entries[j].StartGroup;
    if (!source) continue;
    bool marked = false;
    ForEachPacket(group, false, [&](std::uint32_t offset) {
      if (status != kMappingOk || !MarkedForInheritance(group, offset)) return;
      marked = true;
      status = ReplaceFromGroup(source, group, out.Owned, offset);
    });
    if (!marked) break;
  }
  out.Group = group;
  if (status != kMappingOk) {
    ConversionHeap->Free(out.Owned);
    out = MatchOutput{};
  }
  return status;
}

// Copies the last packet of `source` with the code of the packet at
// `offset` over it, in `owned`, which is made a copy of `group` first when
// it is not one yet; `group` then points to it. A packet of another length
// is put in its place in a rebuilt group; when that cannot be made, the
// packet keeps its content.
MappingStatus Matcher::ReplaceFromGroup(const PacketGroup* source, const PacketGroup*& group, PacketGroup*& owned,
                                        std::uint32_t offset) {
  const std::uint16_t code = PacketCodeAt(group, offset);
  std::int64_t found = -1;
  ForEachPacket(source, false, [&](std::uint32_t at) {
    if (PacketCodeAt(source, at) == code) found = at;
  });
  if (found < 0) return kMappingOk;
  if (!owned) {
    if (const MappingStatus status = CopyPacketGroup(group, owned); status != kMappingOk) return status;
    group = owned;
  }
  const std::uint8_t* replacement = source + found;
  const std::uint16_t newLength = LoadU16(replacement + kPacketLength);
  const std::uint16_t oldLength = LoadU16(owned + offset + kPacketLength);
  if (newLength == oldLength) {
    std::memcpy(owned + offset, replacement, newLength);
  } else {
    const std::uint32_t total = GroupByteLength(owned);
    const std::uint32_t rebuilt = total - oldLength + newLength;
    auto* block =
        rebuilt <= kLargestDecodedGroup ? static_cast<PacketGroup*>(ConversionHeap->Allocate(rebuilt)) : nullptr;
    if (block) {
      std::memcpy(block, owned, offset);
      std::memcpy(block + offset, replacement, newLength);
      std::memcpy(block + offset + newLength, owned + offset + oldLength, total - offset - oldLength);
      StoreU16(block + kHeadByteLength, static_cast<std::uint16_t>(rebuilt));
      ConversionHeap->Free(owned);
      owned = block;
      group = owned;
    } else if (rebuilt <= kLargestDecodedGroup) {
      // The packet would keep its own content for want of memory.
      return kMappingNoMemory;
    }
  }
  owned[offset + kPacketFlags] = kInheritedMark;
  return kMappingOk;
}

}  // namespace

MappingStatus MatchElementEvent(std::uint16_t handle, std::uint16_t event, std::uint8_t qualifier,
                                std::uint16_t& actionId, const RequestList* answers, MatchOutput& out) {
  out = MatchOutput{};
  MappingSession* session = FindSession(handle);
  if (!session || !(session->Flags & 0x01) || !session->Reader || !session->Reader->Reader || !session->Context ||
      session->Context->Depth < 2)
    return kNoRule;
  Matcher matcher(*session, event, qualifier, answers);
  MappingStatus status = matcher.MatchRules(actionId, out);
  if (status == kMappingOk && event == kEndEvent && out.Handed == MatchOutput::kRuleGroup)
    status = matcher.InheritEndPackets(out);
  if (status == kMappingNoMemory) session->MemoryRefused = true;
  if (session->MemoryRefused || session->Reader->Reader->MemoryRefused()) Mapping.SessionFailed = true;
  return status;
}

MappingStatus GetElementClass(std::uint16_t handle, std::uint16_t element, std::uint8_t* letter, std::uint8_t* flags) {
  *letter = 'd';
  *flags = 0;
  MappingSession* session = FindSession(handle);
  if (!session || !(session->Flags & 0x01) || !session->Reader || !session->Reader->Reader) return kMappingOk;
  for (const ElementClassEntry& entry : session->Reader->Reader->ElementClasses()) {
    if (entry.Element != element) continue;
    *letter = entry.ClassLetter;
    *flags = entry.ClassFlags;
    return kMappingOk;
  }
  return kNoRule;
}

MappingStatus LoadRootPacketGroup(MappingFileReader& reader, PacketGroup*& group) {
  group = nullptr;
  PacketGroupEntry entry{};
  if (reader.PacketDirEntry(0, entry) != kMappingOk || entry.Present == 0) return kMappingOk;
  return EnsurePacketGroup(reader, entry.Offset, entry.Size, group);
}

void FreeMatchOutput(MatchOutput& out) {
  if (ConversionHeap) ConversionHeap->Free(out.Owned);
  FreeRequestList(out.Requests);
  out = MatchOutput{};
}

}  // namespace sg2prs
