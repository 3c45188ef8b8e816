#include "converter/mapping/mapping_file_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "converter/io/case_fold.h"
#include "converter/mapping/mapping_head.h"

namespace sg2prs {
namespace {

constexpr std::size_t kKind10Least = 4;
constexpr std::size_t kClassRecordSize = 4;
constexpr std::uint16_t kUnboundLgcId = 0xFFFF;
constexpr std::uint32_t kNoMappingId = 0xFFFFFFFF;  // above every u16 mapping id

// A group a rule or the packet directory names.
struct GroupRef {
  std::uint32_t Offset;
  std::uint16_t Size;
};

// First + count lies inside a table of `records` records; a range of count 0
// names nothing and is never followed.
bool RangeFits(std::uint32_t first, std::uint32_t count, std::size_t records) {
  return count == 0 || first + count <= records;
}

// A hash of a name after the case fold, so that names equal without regard
// to case hash alike.
std::size_t FoldedHash(std::string_view name) {
  std::size_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ FoldCase(static_cast<std::uint8_t>(c))) * 16777619u;
  return hash;
}

}  // namespace

MappingFileReader::MappingFileReader(const char* path) {
  status_ = Open(path);
  if (status_ != kMappingOk) Close();
}

MappingFileReader::~MappingFileReader() { Close(); }

MappingStatus MappingFileReader::Open(const char* path) {
  heap_.reset(platform::Heap::Create());
  if (!heap_) return kMappingNoMemory;
  if (!path || !*path) return kMappingBadFile;
  // The file is the session's private copy: no share modes are needed.
  platform::ErrorCode error = platform::kNoError;
  file_ = platform::OpenFile(path, error);
  if (!file_.IsValid()) return kMappingBadFile;
  std::int64_t length = platform::FileSize(file_);
  if (length < 0) return kMappingBadFile;
  fileLength_ = static_cast<std::uint64_t>(length);

  std::uint8_t prefix[kPrefixSize];
  if (fileLength_ < kPrefixSize || !ReadAt(0, prefix, kPrefixSize)) return kMappingBadFile;
  if (DecodeRecords(kPrefixLayout, prefix, 1, &prefix_, sizeof prefix_) != kMappingOk) return kMappingBadFile;
  if (const MappingStatus status = CheckMappingPrefix(prefix_); status != kMappingOk) return status;

  // A seek past the end succeeds on Linux, so the directory is checked
  // against the length rather than by a short read.
  std::uint8_t directory[kDirectorySize];
  if (prefix_.DataOffset + std::uint64_t{kDirectorySize} > fileLength_ ||
      !ReadAt(prefix_.DataOffset, directory, kDirectorySize))
    return kMappingBadFile;
  if (DecodeRecords(kDirectoryLayout, directory, 1, &directory_, sizeof directory_) != kMappingOk)
    return kMappingBadFile;

  // Kind 10 is always present, a u32 and its tail; nothing reads it.
  if (directory_.Kind10.Size < kKind10Least || !Fits(directory_.Kind10)) return kMappingBadFile;
  return LoadBytes(kind10_, directory_.Kind10);
}

bool MappingFileReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (!file_.IsValid() || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  platform::FilePosition position =
      platform::SeekFile(file_, static_cast<std::int64_t>(offset), platform::SeekFrom::Start);
  if (position.Offset < 0) return false;
  platform::Transfer read = platform::ReadFile(file_, buffer, count);
  return read.Error == platform::kNoError && read.Count == count;
}

bool MappingFileReader::Fits(const TableLocation& table) const {
  return std::uint64_t{prefix_.DataOffset} + table.Offset + table.Size <= fileLength_;
}

MappingStatus MappingFileReader::LoadTables() {
  if (status_ != kMappingOk) return status_;
  if (tablesLoaded_) return kMappingOk;
  if (!file_.IsValid()) return kMappingBadFile;
  MappingStatus status = CheckLocations();
  if (status == kMappingOk) status = LoadAll();
  if (status == kMappingOk) status = LoadPacketArea();
  if (status == kMappingOk) status = CheckReferences();
  if (status == kMappingOk) status = CheckGroups();
  if (status == kMappingOk) status = ListRuleGroups();
  if (status == kMappingOk) status = IndexRuleEntries();
  if (status != kMappingOk) Close();
  tablesLoaded_ = status == kMappingOk;
  return status;
}

// Every table inside the file, every record count inside its table.
MappingStatus MappingFileReader::CheckLocations() const {
  const MappingDirectory& d = directory_;
  const struct {
    const TableLocation& Location;
    std::size_t RawSize;  // 0: not a record table
  } tables[] = {
      {d.RuleIndex, kRuleIndexLayout.RawSize},
      {d.ElementNames, 0},
      {d.FirstRules, kRuleLayout.RawSize},
      {d.ContextSteps, kStepLayout.RawSize},
      {d.SecondRules, kRuleLayout.RawSize},
      {d.AttributeConditions, kConditionLayout.RawSize},
      {d.AttributeNames, 0},
      {d.ValueNames, 0},
      {d.ConditionValues, kValueLayout.RawSize},
      {d.ThirdRules, kRuleLayout.RawSize},
      {d.PacketDirectory, kPacketEntryLayout.RawSize},
      {d.Kind13, kKind13Layout.RawSize},
      {d.Kind11, 0},
      {d.ElementClasses, 0},
  };
  for (const auto& table : tables) {
    if (table.Location.Size == 0) continue;
    if (!Fits(table.Location)) return kMappingBadFile;
    if (table.RawSize && std::size_t{table.Location.Count} * table.RawSize > table.Location.Size)
      return kMappingBadFile;
  }
  if (d.ElementClasses.Size != 0 && d.ElementClasses.Size < kClassRecordSize) return kMappingBadFile;
  if (d.AttributeConditions.Size != 0 && d.ConditionValues.Size == 0) return kMappingBadFile;
  if (std::uint64_t{prefix_.DataOffset} + d.PacketArea > fileLength_) return kMappingBadFile;
  return kMappingOk;
}

template <class T>
MappingStatus MappingFileReader::LoadRecords(Table<T>& table, const TableLocation& location, std::size_t count,
                                             const RecordLayout& layout) {
  if (location.Size == 0 || count == 0) return kMappingOk;
  auto* scratch = static_cast<std::uint8_t*>(heap_->Allocate(location.Size));
  if (!scratch) return kMappingNoMemory;
  MappingStatus status = kMappingOk;
  if (!ReadAt(std::uint64_t{prefix_.DataOffset} + location.Offset, scratch, location.Size)) {
    status = kMappingBadFile;
  } else if (T* records = heap_->New<T>(count); !records) {
    status = kMappingNoMemory;
  } else {
    status = DecodeRecords(layout, std::span<const std::uint8_t>(scratch, location.Size), std::span<T>(records, count));
    if (status == kMappingOk)
      table = {records, count};
    else
      heap_->Free(records);
  }
  heap_->Free(scratch);
  return status;
}

MappingStatus MappingFileReader::LoadBytes(Table<std::uint8_t>& table, const TableLocation& location) {
  if (location.Size == 0) return kMappingOk;
  auto* bytes = static_cast<std::uint8_t*>(heap_->Allocate(location.Size));
  if (!bytes) return kMappingNoMemory;
  if (!ReadAt(std::uint64_t{prefix_.DataOffset} + location.Offset, bytes, location.Size)) {
    heap_->Free(bytes);
    return kMappingBadFile;
  }
  table = {bytes, location.Size};
  return kMappingOk;
}

MappingStatus MappingFileReader::LoadPacketArea() {
  const std::uint64_t base = PacketBase();
  if (base >= fileLength_) return kMappingOk;
  const std::size_t size = static_cast<std::size_t>(fileLength_ - base);
  auto* bytes = static_cast<std::uint8_t*>(heap_->Allocate(size));
  if (!bytes) return kMappingNoMemory;
  if (!ReadAt(base, bytes, size)) {
    heap_->Free(bytes);
    return kMappingBadFile;
  }
  packetArea_ = {bytes, size};
  return kMappingOk;
}

// The bytes at `offset` of the file when the packet area read holds them all.
const std::uint8_t* MappingFileReader::CachedPacketBytes(std::uint64_t offset, std::size_t count) const {
  const std::uint64_t base = PacketBase();
  if (!packetArea_.Data || offset < base || offset - base > packetArea_.Count ||
      count > packetArea_.Count - (offset - base))
    return nullptr;
  return packetArea_.Data + (offset - base);
}

// A name list must hold every entry it states.
MappingStatus MappingFileReader::LoadNames(Table<std::uint8_t>& table, const TableLocation& location) {
  MappingStatus status = LoadBytes(table, location);
  if (status == kMappingOk && location.Size != 0 && !Names(table).WellFormed()) status = kMappingBadFile;
  return status;
}

MappingStatus MappingFileReader::LoadAll() {
  const MappingDirectory& d = directory_;
  MappingStatus status = LoadRecords(kind13_, d.Kind13, d.Kind13.Count, kKind13Layout);
  if (status == kMappingOk)
    status = LoadRecords(elementClasses_, d.ElementClasses, d.ElementClasses.Size / kClassRecordSize, kClassLayout);
  if (status == kMappingOk && elementClasses_.Count != 0 && elementClasses_.Data[0].Element > elementClasses_.Count - 1)
    status = kMappingBadFile;
  if (status == kMappingOk) status = LoadRecords(ruleIndex_, d.RuleIndex, d.RuleIndex.Count, kRuleIndexLayout);
  if (status == kMappingOk) status = LoadRecords(firstRules_, d.FirstRules, d.FirstRules.Count, kRuleLayout);
  if (status == kMappingOk) status = LoadRecords(thirdRules_, d.ThirdRules, d.ThirdRules.Count, kRuleLayout);
  if (status == kMappingOk) status = LoadRecords(contextSteps_, d.ContextSteps, d.ContextSteps.Count, kStepLayout);
  if (status == kMappingOk) status = LoadRecords(secondRules_, d.SecondRules, d.SecondRules.Count, kRuleLayout);
  if (status == kMappingOk)
    status = LoadRecords(conditions_, d.AttributeConditions, d.AttributeConditions.Count, kConditionLayout);
  if (status == kMappingOk && d.AttributeConditions.Size != 0)
    status = LoadRecords(conditionValues_, d.ConditionValues, d.ConditionValues.Count, kValueLayout);
  if (status == kMappingOk)
    status = LoadRecords(packetDirectory_, d.PacketDirectory, d.PacketDirectory.Count, kPacketEntryLayout);
  if (status == kMappingOk) status = LoadNames(elementNames_, d.ElementNames);
  if (status == kMappingOk) status = LoadNames(attributeNames_, d.AttributeNames);
  if (status == kMappingOk) status = LoadNames(valueNames_, d.ValueNames);
  if (status == kMappingOk) status = LoadBytes(kind11_, d.Kind11);
  return status;
}

// The references the rule matcher follows: index ranges into the rule
// tables, rule paths into the steps, step conditions into the conditions,
// conditions into the condition values.
MappingStatus MappingFileReader::CheckReferences() const {
  for (const RuleIndexEntry& entry : ruleIndex_.View())
    if (!RangeFits(entry.First1, entry.Count1, firstRules_.Count) ||
        !RangeFits(entry.First2, entry.Count2, secondRules_.Count) ||
        !RangeFits(entry.First3, entry.Count3, thirdRules_.Count))
      return kMappingBadFile;
  for (const Table<MappingRule>* rules : {&firstRules_, &secondRules_, &thirdRules_})
    for (const MappingRule& rule : rules->View())
      if (!RangeFits(rule.FirstStep, rule.StepCount, contextSteps_.Count)) return kMappingBadFile;
  for (const ContextStep& step : contextSteps_.View())
    if (!RangeFits(step.FirstCondition, step.ConditionCount, conditions_.Count)) return kMappingBadFile;
  for (const AttributeCondition& condition : conditions_.View())
    if (condition.ValueRef >= conditionValues_.Count) return kMappingBadFile;
  return kMappingOk;
}

// Every group a rule names, and the root group, must lie inside the file and
// pass the sizing pass, so that loading it later can only fail for memory.
MappingStatus MappingFileReader::CheckGroups() {
  for (const Table<MappingRule>* rules : {&firstRules_, &secondRules_, &thirdRules_})
    for (const MappingRule& rule : rules->View())
      for (GroupRef group :
           {GroupRef{rule.StartGroupOffset, rule.StartGroupSize}, GroupRef{rule.EndGroupOffset, rule.EndGroupSize}})
        if (group.Size != 0)
          if (MappingStatus status = CheckGroup(group.Offset, group.Size); status != kMappingOk) return status;
  if (packetDirectory_.Count != 0) {
    const PacketGroupEntry& root = packetDirectory_.Data[0];
    if (root.Present != 0 && root.Size != 0) return CheckGroup(root.Offset, root.Size);
  }
  return kMappingOk;
}

MappingStatus MappingFileReader::CheckGroup(std::uint32_t offset, std::uint16_t size) {
  std::uint64_t at = PacketBase() + offset;
  if (at + size > fileLength_) return kMappingBadFile;
  std::uint16_t count = 0;
  std::uint32_t total = 0;
  if (const std::uint8_t* cached = CachedPacketBytes(at, size))
    return SizePacketGroup(std::span<const std::uint8_t>(cached, size), count, total);
  auto* raw = static_cast<std::uint8_t*>(heap_->Allocate(size));
  if (!raw) return kMappingNoMemory;
  MappingStatus status = kMappingBadFile;
  if (ReadAt(at, raw, size)) status = SizePacketGroup(std::span<const std::uint8_t>(raw, size), count, total);
  heap_->Free(raw);
  return status;
}

// The set of groups the rules name, sorted for FindRuleGroup.
MappingStatus MappingFileReader::ListRuleGroups() {
  std::size_t room = 0;
  for (const Table<MappingRule>* rules : {&firstRules_, &secondRules_, &thirdRules_}) room += 2 * rules->Count;
  if (room == 0) return kMappingOk;
  DecodedGroup* groups = heap_->New<DecodedGroup>(room);
  if (!groups) return kMappingNoMemory;
  std::size_t count = 0;
  for (const Table<MappingRule>* rules : {&firstRules_, &secondRules_, &thirdRules_})
    for (const MappingRule& rule : rules->View())
      for (GroupRef group :
           {GroupRef{rule.StartGroupOffset, rule.StartGroupSize}, GroupRef{rule.EndGroupOffset, rule.EndGroupSize}})
        if (group.Size != 0) groups[count++] = {PacketBase() + group.Offset, group.Size, 0, 0, nullptr};
  auto before = [](const DecodedGroup& a, const DecodedGroup& b) {
    return a.Offset != b.Offset ? a.Offset < b.Offset : a.Size < b.Size;
  };
  std::sort(groups, groups + count, before);
  count = static_cast<std::size_t>(std::unique(groups, groups + count,
                                               [](const DecodedGroup& a, const DecodedGroup& b) {
                                                 return a.Offset == b.Offset && a.Size == b.Size;
                                               }) -
                                   groups);
  ruleGroups_ = {groups, count};
  return kMappingOk;
}

MappingFileReader::DecodedGroup* MappingFileReader::FindRuleGroup(std::uint64_t offset, std::uint16_t size) const {
  DecodedGroup* end = ruleGroups_.Data + ruleGroups_.Count;
  DecodedGroup* at = std::lower_bound(ruleGroups_.Data, end, std::pair(offset, size),
                                      [](const DecodedGroup& g, std::pair<std::uint64_t, std::uint16_t> key) {
                                        return g.Offset != key.first ? g.Offset < key.first : g.Size < key.second;
                                      });
  return at != end && at->Offset == offset && at->Size == size ? at : nullptr;
}

MappingStatus MappingFileReader::IndexRuleEntries() {
  const std::span<const RuleIndexEntry> index = ruleIndex_.View();
  anyRuleEntry_ = static_cast<std::uint32_t>(index.size());
  if (index.empty()) return kMappingOk;
  std::size_t size = 0;
  for (const RuleIndexEntry& entry : index) size = std::max<std::size_t>(size, entry.Element + 1u);
  std::uint32_t* first = heap_->New<std::uint32_t>(size);
  if (!first) return kMappingNoMemory;
  // Each id's first entry, as a walk of the index meets it.
  std::fill(first, first + size, anyRuleEntry_);
  for (std::size_t i = index.size(); i-- > 0;) first[index[i].Element] = static_cast<std::uint32_t>(i);
  // A walk that looks for the element or the any element stops at the
  // earlier of their first entries.
  if (kAnyElementRule < size) anyRuleEntry_ = first[kAnyElementRule];
  for (std::size_t id = 0; id < size; ++id) first[id] = std::min(first[id], anyRuleEntry_);
  ruleEntryOf_ = {first, size};
  return kMappingOk;
}

void MappingFileReader::FreeTables() {
  auto release = [this](auto& table) {
    Free(table.Data);
    table.Count = 0;
  };
  release(ruleIndex_);
  release(firstRules_);
  release(secondRules_);
  release(thirdRules_);
  release(contextSteps_);
  release(conditions_);
  release(conditionValues_);
  release(packetDirectory_);
  release(elementClasses_);
  release(kind13_);
  release(kind10_);
  release(kind11_);
  release(elementNames_);
  release(attributeNames_);
  release(valueNames_);
  release(nameMap_);
  release(mappingIdOf_);
  release(packetArea_);
  for (DecodedGroup& group : std::span(ruleGroups_.Data, ruleGroups_.Count)) Free(group.Block);
  release(ruleGroups_);
  release(ruleEntryOf_);
  anyRuleEntry_ = 0;
}

void MappingFileReader::Close() {
  FreeTables();
  tablesLoaded_ = false;
  platform::CloseFile(file_);
}

std::span<const ElementClassEntry> MappingFileReader::ElementClasses() const {
  if (elementClasses_.Count == 0) return {};
  return {elementClasses_.Data + 1, elementClasses_.Data[0].Element};
}

std::uint64_t MappingFileReader::PacketBase() const {
  return std::uint64_t{prefix_.DataOffset} + directory_.PacketArea;
}

MappingStatus MappingFileReader::PacketDirEntry(std::uint16_t index, PacketGroupEntry& entry) const {
  if (index >= packetDirectory_.Count) {
    entry = {};
    return kMappingBadFile;
  }
  entry = packetDirectory_.Data[index];
  return kMappingOk;
}

MappingStatus MappingFileReader::LoadPacketGroup(platform::Heap& heap, std::uint64_t offset, std::uint16_t& size,
                                                 PacketGroup*& group) {
  const MappingStatus status = LoadGroup(heap, FindRuleGroup(offset, size), offset, size, group);
  if (status == kMappingNoMemory) memoryRefused_ = true;
  return status;
}

std::uint32_t MappingFileReader::RuleGroupSlot(std::uint32_t offset, std::uint16_t size) const {
  const DecodedGroup* kept = FindRuleGroup(PacketBase() + offset, size);
  return kept ? static_cast<std::uint32_t>(kept - ruleGroups_.Data) : kNoRuleGroup;
}

MappingStatus MappingFileReader::LoadRuleGroup(platform::Heap& heap, std::uint32_t slot, PacketGroup*& group) {
  group = nullptr;
  if (slot >= ruleGroups_.Count) return kMappingBadFile;
  DecodedGroup& kept = ruleGroups_.Data[slot];
  std::uint16_t size = kept.Size;
  const MappingStatus status = LoadGroup(heap, &kept, kept.Offset, size, group);
  if (status == kMappingNoMemory) memoryRefused_ = true;
  return status;
}

// `kept` is the rule group at `offset` and `size`, or null for a group that
// no rule names.
MappingStatus MappingFileReader::LoadGroup(platform::Heap& heap, DecodedGroup* kept, std::uint64_t offset,
                                           std::uint16_t& size, PacketGroup*& group) {
  group = nullptr;
  if (!heap_ || !file_.IsValid() || offset > fileLength_ || size > fileLength_ - offset) return kMappingBadFile;
  // A copy of the whole block, trailing zeros included, is byte for byte
  // what decoding the same raw bytes again would give.
  if (kept && kept->Block) {
    auto* block = static_cast<std::uint8_t*>(heap.Allocate(kept->Total));
    if (!block) return kMappingNoMemory;
    std::memcpy(block, kept->Block, kept->Total);
    group = block;
    size = kept->Length;
    return kMappingOk;
  }
  // The raw bytes are copied out even when the packet area holds them, so
  // that a load takes the same allocations whichever way its bytes come.
  auto* raw = static_cast<std::uint8_t*>(heap_->Allocate(size));
  if (!raw) return kMappingNoMemory;
  if (const std::uint8_t* cached = CachedPacketBytes(offset, size)) {
    std::memcpy(raw, cached, size);
  } else if (!ReadAt(offset, raw, size)) {
    heap_->Free(raw);
    return kMappingBadFile;
  }
  std::span<const std::uint8_t> rawGroup(raw, size);
  std::uint16_t count = 0;
  std::uint32_t total = 0;
  MappingStatus status = SizePacketGroup(rawGroup, count, total);
  if (status == kMappingOk) {
    auto* block = static_cast<std::uint8_t*>(heap.AllocateZeroed(total));
    if (!block) {
      status = kMappingNoMemory;
    } else {
      std::uint16_t length = 0;
      status = DecodePacketGroup(rawGroup, std::span<std::uint8_t>(block, total), length);
      if (status == kMappingOk) {
        group = block;
        size = length;
        // Kept before the caller fills in its instance numbers. Without the
        // memory the next load decodes again.
        if (kept) {
          kept->Block = static_cast<std::uint8_t*>(heap_->Allocate(total));
          if (kept->Block) {
            std::memcpy(kept->Block, block, total);
            kept->Length = length;
            kept->Total = total;
          }
        }
      } else {
        heap.Free(block);
      }
    }
  }
  heap_->Free(raw);
  return status;
}

MappingStatus MappingFileReader::BuildNameIdMap(NameListView lgcElements) {
  if (!elementNames_.Data) return kMappingNoMemory;
  NameListView names = ElementNames();
  Free(nameMap_.Data);
  nameMap_.Count = 0;
  Free(mappingIdOf_.Data);
  mappingIdOf_.Count = 0;
  NameMapping* pairs = heap_->New<NameMapping>(names.Count());
  if (!pairs) {
    memoryRefused_ = true;
    return kMappingNoMemory;
  }
  // The LGC's names in an open hash table by their fold, each the first of
  // the names equal to it without regard to case: what FindNameIdNoCase
  // finds, without a walk of the list for every mapping name. At least half
  // the slots stay free; a free slot's name has no bytes at all.
  std::size_t slots = 2;
  while (slots < 2 * std::size_t{lgcElements.Count()}) slots *= 2;
  NameEntry* table = heap_->New<NameEntry>(slots);
  if (!table) {
    Free(pairs);
    memoryRefused_ = true;
    return kMappingNoMemory;
  }
  auto slotOf = [&](std::string_view name) -> NameEntry& {
    std::size_t at = FoldedHash(name) & (slots - 1);
    while (table[at].Name.data() && !EqualNoCase(table[at].Name, name)) at = (at + 1) & (slots - 1);
    return table[at];
  };
  for (const NameEntry& entry : lgcElements)
    if (NameEntry& slot = slotOf(entry.Name); !slot.Name.data()) slot = entry;
  std::size_t count = 0;
  for (const NameEntry& entry : names) {
    const NameEntry& slot = slotOf(entry.Name);
    pairs[count++] = {entry.Id, slot.Name.data() ? slot.Id : kUnboundLgcId};
  }
  Free(table);
  nameMap_ = {pairs, count};
  if (IndexNameMap()) return kMappingOk;
  // Without the map every id would stand for itself: names bound wrongly.
  Free(nameMap_.Data);
  nameMap_.Count = 0;
  memoryRefused_ = true;
  return kMappingNoMemory;
}

// The array behind MapNameId: each LGC id's first pair, as a walk of the
// pairs finds it. Pairs for names the LGC lacks (0xFFFF) stay out of it.
bool MappingFileReader::IndexNameMap() {
  std::size_t size = 0;
  for (const NameMapping& pair : nameMap_.View())
    if (pair.LgcId != kUnboundLgcId) size = std::max<std::size_t>(size, pair.LgcId + 1u);
  if (size == 0) return true;
  std::uint32_t* ids = heap_->New<std::uint32_t>(size);
  if (!ids) return false;
  std::fill(ids, ids + size, kNoMappingId);
  for (const NameMapping& pair : nameMap_.View())
    if (pair.LgcId != kUnboundLgcId && ids[pair.LgcId] == kNoMappingId) ids[pair.LgcId] = pair.MappingId;
  mappingIdOf_ = {ids, size};
  return true;
}

MappingStatus MappingFileReader::MapNameId(std::uint16_t lgcId, std::uint16_t& mappingId) const {
  if (!nameMap_.Data) {
    mappingId = lgcId;
    return kMappingOk;
  }
  mappingId = 0xFFFF;
  if (lgcId != kUnboundLgcId) {
    const std::uint32_t id = lgcId < mappingIdOf_.Count ? mappingIdOf_.Data[lgcId] : kNoMappingId;
    if (id == kNoMappingId) return kMappingNotFound;
    mappingId = static_cast<std::uint16_t>(id);
    return kMappingOk;
  }
  // The array leaves out the pairs of names the LGC lacks: the first of
  // them is found by a walk.
  for (const NameMapping& pair : nameMap_.View())
    if (pair.LgcId == lgcId) {
      mappingId = pair.MappingId;
      return kMappingOk;
    }
  return kMappingNotFound;
}

}  // namespace sg2prs
