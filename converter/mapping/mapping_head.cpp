/*
 * Checks the prefix of an open mapping file and computes how many leading bytes of it the format
 * can address. MeasureMappingFile takes the file's size and hands it to a Measure. Measure's Run
 * reads and decodes the prefix and the directory. It then widens a running end past every listed
 * directory table, the start of the packet area, each start and end group named by the three rule
 * tables, and the packet directory's first entry. That end never drops below the prefix size, and
 * places past the file's end are measured but not read.
 */
#include "converter/mapping/mapping_head.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "converter/mapping/mapping_layouts.h"

namespace sg2prs {
namespace {

constexpr std::uint8_t kMagic[4] = {0xFF, 'Q', 'T', 'B'};
constexpr std::uint8_t kProduct = 0x21;
constexpr std::uint8_t kHighestMajorVersion = 2;

// Returns false when the seek fails, the read reports an error or the read comes up short, so a
// caller never uses a partly filled buffer.
bool ReadAt(platform::FileHandle file, std::uint64_t offset, void* buffer, std::size_t count) {
  if (platform::SeekFile(file, static_cast<std::int64_t>(offset), platform::SeekFrom::Start).Offset < 0) return false;
  const platform::Transfer read = platform::ReadFile(file, buffer, count);
  return read.Error == platform::kNoError && read.Count == count;
}

// Reads the measure of one file: everything it names is relative to the
// data offset or to the packet area.
class Measure {
 public:
  Measure(platform::FileHandle file, std::uint64_t size) : file_(file), size_(size) {}

  // extent is written only on success. A short or unreadable prefix gives kMappingBadFile, then
  // CheckMappingPrefix's status applies, then a directory ending past the file gives
  // kMappingBadFile. Tables outside the file or failing to decode do not fail the run; they add
  // only their own extent.
  MappingStatus Run(std::uint64_t& extent) {
    std::uint8_t prefix[kPrefixSize];
    if (size_ < kPrefixSize || !ReadAt(file_, 0, prefix, sizeof prefix)) return kMappingBadFile;
    MappingFilePrefix head{};
    if (DecodeRecords(kPrefixLayout, prefix, 1, &head, sizeof head) != kMappingOk) return kMappingBadFile;
    if (const MappingStatus status = CheckMappingPrefix(head); status != kMappingOk) return status;
    data_ = head.DataOffset;
    std::uint8_t raw[kDirectorySize];
    // This is reached before the size check, so end_ already covers the directory. A DataOffset of
    // 100 needs a file of at least 222 bytes.
    Reach(data_ + kDirectorySize);
    if (end_ > size_ || !ReadAt(file_, data_, raw, sizeof raw)) return kMappingBadFile;
    MappingDirectory d{};
    if (DecodeRecords(kDirectoryLayout, raw, 1, &d, sizeof d) != kMappingOk) return kMappingBadFile;

    // A table at Offset 40 with Size 24 reaches data_ + 64, even when it lies past the file.
    // NotRead82 is not in this list.
    for (const TableLocation* table :
         {&d.RuleIndex, &d.ElementNames, &d.FirstRules, &d.ContextSteps, &d.SecondRules, &d.AttributeConditions,
          &d.AttributeNames, &d.ValueNames, &d.ConditionValues, &d.ThirdRules, &d.PacketDirectory, &d.Kind10, &d.Kind13,
          &d.Kind11, &d.ElementClasses})
      Reach(data_ + table->Offset + table->Size);
    // Group offsets in the rules and the packet directory are relative to this point: a group at
    // offset 8 of size 10 reaches packets_ + 18.
    packets_ = data_ + d.PacketArea;
    Reach(packets_);
    for (const TableLocation* rules : {&d.FirstRules, &d.SecondRules, &d.ThirdRules}) ReachRuleGroups(*rules);
    ReachRootGroup(d.PacketDirectory);
    extent = end_;
    return kMappingOk;
  }

 private:
  // end_ only grows, so the order of the Reach calls does not change the result.
  void Reach(std::uint64_t end) { end_ = std::max(end_, end); }

  // The table's bytes when it lies inside the file; empty otherwise (the
  // reader refuses such a file).
  std::vector<std::uint8_t> Table(const TableLocation& table, std::size_t least) {
    // A table smaller than one record, or not wholly inside the file, yields an empty vector.
    if (table.Size < least || data_ + table.Offset + table.Size > size_) return {};
    std::vector<std::uint8_t> bytes(table.Size);
    if (!ReadAt(file_, data_ + table.Offset, bytes.data(), bytes.size())) return {};
    return bytes;
  }

  void ReachRuleGroups(const TableLocation& table) {
    const std::vector<std::uint8_t> bytes = Table(table, kRuleLayout.RawSize);
    // Decodes no more records than the bytes hold. Count 5 with Size 72 and 24-byte rules decodes
    // 3.
    const std::size_t count = std::min<std::size_t>(table.Count, bytes.size() / kRuleLayout.RawSize);
    std::vector<MappingRule> rules(count);
    if (count == 0 || DecodeRecords(kRuleLayout, bytes, std::span<MappingRule>(rules)) != kMappingOk) return;
    for (const MappingRule& rule : rules) {
      // A group of size 0 is absent and reaches nothing, whatever its offset.
      if (rule.StartGroupSize) Reach(packets_ + rule.StartGroupOffset + rule.StartGroupSize);
      if (rule.EndGroupSize) Reach(packets_ + rule.EndGroupOffset + rule.EndGroupSize);
    }
  }

  void ReachRootGroup(const TableLocation& table) {
    const std::vector<std::uint8_t> bytes = Table(table, kPacketEntryLayout.RawSize);
    PacketGroupEntry root{};
    // Only the first packet directory entry is decoded; later entries add nothing to the extent.
    if (table.Count == 0 || bytes.empty() ||
        DecodeRecords(kPacketEntryLayout, bytes, 1, &root, sizeof root) != kMappingOk)
      return;
    if (root.Present && root.Size) Reach(packets_ + root.Offset + root.Size);
  }

  platform::FileHandle file_;
  std::uint64_t size_;
  std::uint64_t data_ = 0;
  std::uint64_t packets_ = 0;
  // Starts at the prefix size, because the prefix is always read.
  std::uint64_t end_ = kPrefixSize;
};

}  // namespace

MappingStatus CheckMappingPrefix(const MappingFilePrefix& prefix) {
  // Foreign files are told apart before the version, so that a file of some
  // other kind with a high version byte is still "not a mapping file".
  if (std::memcmp(prefix.Magic, kMagic, sizeof kMagic) != 0 || prefix.Product != kProduct ||
      (prefix.FileType != 13 && prefix.FileType != 15))
    return kMappingNotMappingFile;
  return prefix.MajorVersion > kHighestMajorVersion ? kMappingTooNew : kMappingOk;
}

MappingStatus MeasureMappingFile(platform::FileHandle file, std::uint64_t& extent) {
  extent = 0;
  const std::int64_t size = platform::FileSize(file);
  if (size < 0) return kMappingBadFile;
  return Measure(file, static_cast<std::uint64_t>(size)).Run(extent);
}

}  // namespace sg2prs
