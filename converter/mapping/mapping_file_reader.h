// The mapping-file reader: opens a mapping file (the session's private copy),
// checks it whole against its own length, loads its tables into a private
// heap and decodes its action-packet groups on demand.
//
// Every offset, count, range and size in the file is checked before it is
// used, and a file that fails any check is refused with kMappingBadFile, so
// the views handed out here can be walked by their counts without further
// bounds checks: rule ranges lie inside their rule tables, step and condition
// ranges inside theirs, value references inside the condition values, and
// every group a rule or the packet directory names lies inside the file and
// decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "converter/mapping/mapping_layouts.h"
#include "converter/mapping/mapping_records.h"
#include "converter/mapping/mapping_status.h"
#include "converter/mapping/name_list.h"
#include "converter/mapping/packet_group.h"
#include "platform/file.h"
#include "platform/heap.h"

namespace sg2prs {

// One pair of the element id translation.
struct NameMapping {
  std::uint16_t MappingId;
  std::uint16_t LgcId;  // 0xFFFF when the LGC has no element of that name
};

class MappingFileReader {
 public:
  // Opens the file read-only, reads its prefix and directory and loads the
  // kind-10 table; the outcome is Status(). A failed construction holds no
  // file.
  explicit MappingFileReader(const char* path);
  // Close(), then the heap with everything still in it.
  virtual ~MappingFileReader();
  MappingFileReader(const MappingFileReader&) = delete;
  MappingFileReader& operator=(const MappingFileReader&) = delete;

  MappingStatus Status() const { return status_; }
  bool IsOpen() const { return file_.IsValid(); }
  // True once a refused allocation has cost an answer of this reader: a
  // name map that could not be built, or a packet group that could not be
  // loaded. Those answers are then wrong or missing, and the caller's
  // conversion must not end as if they were whole. (A kept decoding that
  // could not be kept costs nothing: the next load decodes again.)
  bool MemoryRefused() const { return memoryRefused_; }

  // Loads every table the directory names and checks the references between
  // them and every group the rules name. On failure everything is freed and
  // the file closed. Tables are loaded once; a second call only answers.
  MappingStatus LoadTables();
  // Frees every table and the name map and closes the file.
  void Close();
  // Frees a block of this reader's heap and clears the pointer.
  template <class T>
  void Free(T*& block) {
    if (heap_ && block) heap_->Free(const_cast<std::remove_const_t<T>*>(block));
    block = nullptr;
  }

  // File offset of the action-packet area.
  std::uint64_t PacketBase() const;
  // Entry `index` of the packet-group directory; kMappingBadFile and a zeroed
  // entry when the index is not below its count (also when it is absent).
  MappingStatus PacketDirEntry(std::uint16_t index, PacketGroupEntry& entry) const;
  // Takes `size` raw bytes at `offset` (from the packet area read with the
  // tables, or from the file before they are loaded) and decodes them into
  // one zero-filled block of `heap`, which the caller owns; `size` becomes
  // its length. A group that a rule names is decoded once: later loads of it
  // get a copy of that first decoding.
  MappingStatus LoadPacketGroup(platform::Heap& heap, std::uint64_t offset, std::uint16_t& size, PacketGroup*& group);

  // The groups the rules name, each known by a slot: the matcher looks a
  // rule's groups up once, when its session is set up, rather than at every
  // element. `offset` is relative to the packet area, as the rules give it;
  // kNoRuleGroup for a group that no rule names.
  static constexpr std::uint32_t kNoRuleGroup = 0xFFFFFFFF;
  std::uint32_t RuleGroupSlot(std::uint32_t offset, std::uint16_t size) const;
  // LoadPacketGroup of the group in the slot.
  MappingStatus LoadRuleGroup(platform::Heap& heap, std::uint32_t slot, PacketGroup*& group);
  // The kept decoding of the group in the slot, which the reader owns; null
  // until a load has kept it.
  const PacketGroup* KeptRuleGroup(std::uint32_t slot) const {
    return slot < ruleGroups_.Count ? ruleGroups_.Data[slot].Block : nullptr;
  }
  // How many rules the three rule tables hold.
  std::size_t RuleCount() const { return firstRules_.Count + secondRules_.Count + thirdRules_.Count; }

  // Binds the element names to LGC element ids through `lgcElements` (a list
  // of the same form), without regard to case. kMappingNoMemory also when the
  // file has no element name list.
  MappingStatus BuildNameIdMap(NameListView lgcElements);
  // The mapping id of an LGC element: the id itself before names are bound;
  // then 0xFFFF and kMappingNotFound for an element the map lacks.
  MappingStatus MapNameId(std::uint16_t lgcId, std::uint16_t& mappingId) const;

  const MappingFilePrefix& Prefix() const { return prefix_; }
  const MappingDirectory& Directory() const { return directory_; }

  // The first rule index entry whose element is `element` or
  // kAnyElementRule; null when there is none.
  const RuleIndexEntry* FindRuleIndexEntry(std::uint16_t element) const {
    const std::uint32_t first = element < ruleEntryOf_.Count ? ruleEntryOf_.Data[element] : anyRuleEntry_;
    return first < ruleIndex_.Count ? ruleIndex_.Data + first : nullptr;
  }

  // Tables, empty when absent (or present with no records).
  std::span<const RuleIndexEntry> RuleIndex() const { return ruleIndex_.View(); }
  std::span<const MappingRule> FirstRules() const { return firstRules_.View(); }
  std::span<const MappingRule> SecondRules() const { return secondRules_.View(); }
  std::span<const MappingRule> ThirdRules() const { return thirdRules_.View(); }
  std::span<const ContextStep> ContextSteps() const { return contextSteps_.View(); }
  std::span<const AttributeCondition> AttributeConditions() const { return conditions_.View(); }
  std::span<const ConditionValue> ConditionValues() const { return conditionValues_.View(); }
  std::span<const PacketGroupEntry> PacketDirectory() const { return packetDirectory_.View(); }
  // The entries after the class table's header.
  std::span<const ElementClassEntry> ElementClasses() const;
  std::span<const Kind13Record> Kind13() const { return kind13_.View(); }
  std::span<const std::uint8_t> Kind10() const { return kind10_.View(); }
  std::span<const std::uint8_t> Kind11() const { return kind11_.View(); }
  NameListView ElementNames() const { return Names(elementNames_); }
  NameListView AttributeNames() const { return Names(attributeNames_); }
  NameListView ValueNames() const { return Names(valueNames_); }
  std::span<const NameMapping> NameMap() const { return nameMap_.View(); }

  // The heap behind every table, for tests that count its blocks.
  const platform::Heap* Heap() const { return heap_.get(); }

 private:
  template <class T>
  struct Table {
    T* Data = nullptr;
    std::size_t Count = 0;
    std::span<const T> View() const { return {Data, Count}; }
  };
  static NameListView Names(const Table<std::uint8_t>& table) { return NameListView(table.Data, table.Count); }

  MappingStatus Open(const char* path);
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
  MappingStatus LoadPacketArea();
  const std::uint8_t* CachedPacketBytes(std::uint64_t offset, std::size_t count) const;
  bool Fits(const TableLocation& table) const;
  MappingStatus CheckLocations() const;
  MappingStatus LoadAll();
  MappingStatus CheckReferences() const;
  MappingStatus CheckGroups();
  MappingStatus CheckGroup(std::uint32_t offset, std::uint16_t size);
  MappingStatus ListRuleGroups();
  MappingStatus IndexRuleEntries();
  bool IndexNameMap();
  struct DecodedGroup;
  DecodedGroup* FindRuleGroup(std::uint64_t offset, std::uint16_t size) const;
  MappingStatus LoadGroup(platform::Heap& heap, DecodedGroup* kept, std::uint64_t offset, std::uint16_t& size,
                          PacketGroup*& group);
  template <class T>
  MappingStatus LoadRecords(Table<T>& table, const TableLocation& location, std::size_t count,
                            const RecordLayout& layout);
  MappingStatus LoadBytes(Table<std::uint8_t>& table, const TableLocation& location);
  MappingStatus LoadNames(Table<std::uint8_t>& table, const TableLocation& location);
  void FreeTables();

  platform::UniqueHeap heap_;
  platform::FileHandle file_;
  std::uint64_t fileLength_ = 0;
  bool tablesLoaded_ = false;
  Table<NameMapping> nameMap_;
  // The mapping id of each LGC id up to the highest one bound (0xFFFFFFFF
  // none), made with the pairs: an element push asks for one.
  Table<std::uint32_t> mappingIdOf_;
  MappingFilePrefix prefix_{};
  MappingStatus status_ = kMappingOk;
  bool memoryRefused_ = false;
  MappingDirectory directory_{};

  Table<RuleIndexEntry> ruleIndex_;
  Table<MappingRule> firstRules_, secondRules_, thirdRules_;
  Table<ContextStep> contextSteps_;
  Table<AttributeCondition> conditions_;
  Table<ConditionValue> conditionValues_;
  Table<PacketGroupEntry> packetDirectory_;
  Table<ElementClassEntry> elementClasses_;  // the header record included
  Table<Kind13Record> kind13_;
  Table<std::uint8_t> kind10_, kind11_;
  Table<std::uint8_t> elementNames_, attributeNames_, valueNames_;
  // The file from the packet area to its end, read once with the tables:
  // groups are decoded at every element event, and the file (a private copy)
  // does not change while it is open.
  Table<std::uint8_t> packetArea_;
  // The groups the rules name, by file offset and raw size, each with its
  // decoded block once it has been loaded: every element that uses a rule
  // loads its groups, and a group decodes the same every time.
  struct DecodedGroup {
    std::uint64_t Offset;
    std::uint16_t Size;
    std::uint16_t Length;  // the decoded length a load hands back
    std::uint32_t Total;   // the block's size, the sizing pass's total
    std::uint8_t* Block;   // null until first loaded
  };
  Table<DecodedGroup> ruleGroups_;
  // The answer of FindRuleIndexEntry for every element id up to the highest
  // one the index names, and for every id above it (the any element's first
  // entry): a rule lookup at every element start is then one read rather
  // than a walk of the index. A position of the index size is none.
  Table<std::uint32_t> ruleEntryOf_;
  std::uint32_t anyRuleEntry_ = 0;
};

}  // namespace sg2prs
