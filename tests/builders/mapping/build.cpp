// Lays out a mapping file from a Description: ids, tables in their fixed
// order, the directory that points at them, the packet area, then the edits.
#include <algorithm>
#include <cstring>

#include "mapping_builder.h"

namespace mapping_builder {
namespace {

// The file opens with an 18-byte prefix and a 122-byte directory, so regions start at offset 140.
constexpr std::size_t kPrefixSize = 18;
constexpr std::size_t kDirectorySize = 122;
// The id written for the wildcard "*", so named elements are numbered from 2.
constexpr std::uint16_t kAnyElement = 1;
// Each kind-13 record is zero-padded to this size, which is also its directory record size.
constexpr std::size_t kKind13RecordSize = 210;
// Attribute names fill a 101-byte field, so a name of at most 100 bytes is followed by at least
// one zero.
constexpr std::size_t kAttributeNameField = 101;

// Multi-byte values are little-endian; PutU32 writes the low half first.
void PutU8(Bytes& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }
void PutU16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}
// Overwrites bytes already in out, for directory fields filled in once the regions are laid out.
void SetU16(Bytes& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void SetU32(Bytes& out, std::size_t at, std::uint32_t value) {
  SetU16(out, at, value & 0xFFFF);
  SetU16(out, at + 2, value >> 16);
}

// The body is a kind byte, the text length as u16, then the text with no terminator; "ab" gives 5
// bytes: kind, 02 00, 'a', 'b'.
Packet TextualPacket(std::uint16_t code, std::uint8_t kind, std::string_view text) {
  if (text.size() > 0xFFFF) throw DescriptionError("text longer than 65,535 bytes");
  Packet packet;
  packet.Code = code;
  PutU8(packet.Body, kind);
  PutU16(packet.Body, static_cast<unsigned>(text.size()));
  packet.Body.insert(packet.Body.end(), text.begin(), text.end());
  return packet;
}

// First-mention numbering of names, from a given first id.
class Numbering {
 public:
  // Ids are handed out in order of first Add, and adding a name again returns its earlier id.
  explicit Numbering(std::uint16_t first) : next_(first) {}
  std::uint16_t Add(const std::string& name) {
    auto found = ids_.find(name);
    if (found != ids_.end()) return found->second;
    // 0xFFFF is never given out, so at most 0xFFFF minus first names fit.
    if (next_ == 0xFFFF) throw DescriptionError("too many names");
    order_.push_back(name);
    return ids_[name] = next_++;
  }
  // Only for names already added; map::at throws std::out_of_range otherwise.
  std::uint16_t Id(const std::string& name) const { return ids_.at(name); }
  // Order lists names in mention order, while Ids is sorted by name.
  const std::vector<std::string>& Order() const { return order_; }
  const std::map<std::string, std::uint16_t>& Ids() const { return ids_; }

 private:
  std::uint16_t next_;
  std::vector<std::string> order_;
  std::map<std::string, std::uint16_t> ids_;
};

// A u16 count, then for each name its id, its bytes and a zero; "a" and "bc" numbered from 2 give
// 02 00, 02 00 'a' 00, 03 00 'b' 'c' 00.
Bytes NameList(const Numbering& names) {
  Bytes out;
  PutU16(out, static_cast<unsigned>(names.Order().size()));
  for (const std::string& name : names.Order()) {
    PutU16(out, names.Id(name));
    out.insert(out.end(), name.begin(), name.end());
    PutU8(out, 0);
  }
  return out;
}

// A 10-byte group head, then each packet as code, length, flag byte and body.
Bytes GroupBytes(const Group& group, std::uint16_t headCode) {
  Bytes out;
  // HeadCode, HeadCount and RawLength from the description replace the computed values when
  // present, so a group can carry values that disagree with its content.
  PutU16(out, group.HeadCode.value_or(headCode));
  // The head's own length: 2+2+1+2+2+1 = 10 bytes.
  PutU16(out, 10);
  PutU8(out, 0);
  PutU16(out, group.HeadCount.value_or(static_cast<std::uint16_t>(group.Packets.size())));
  PutU16(out, 0);
  PutU8(out, 0);
  for (const Packet& packet : group.Packets) {
    // The 5 counts the packet header of 2-byte code, 2-byte length and flag byte, so a 3-byte body
    // gives 8.
    std::size_t length = 5 + packet.Body.size();
    if (length > 0xFFFF) throw DescriptionError("packet longer than 65,535 bytes");
    PutU16(out, packet.Code);
    PutU16(out, packet.RawLength.value_or(static_cast<std::uint16_t>(length)));
    PutU8(out, packet.Flags);
    out.insert(out.end(), packet.Body.begin(), packet.Body.end());
  }
  return out;
}

bool HasConditions(const Rule& rule) {
  return std::any_of(rule.Path.begin(), rule.Path.end(), [](const PathStep& step) { return !step.Conditions.empty(); });
}

// An Automatic rule goes to the first table when any of its steps has conditions, and to the third
// otherwise.
int TableOf(const Rule& rule) {
  switch (rule.Table) {
    case RuleTable::First: return 0;
    case RuleTable::Second: return 1;
    case RuleTable::Third: return 2;
    case RuleTable::Automatic: break;
  }
  return HasConditions(rule) ? 0 : 2;
}

// One table of the directory: its slot, and whether it has a record count.
struct DirectorySlot {
  // Region is the key in contents and Regions. At is the slot's offset within the directory, and a
  // nonzero RecordSize also puts the record count, size / RecordSize, at At + 6.
  const char* Region;
  std::size_t At;
  std::size_t RecordSize;  // 0: no count field
};

// In layout order, which is also the order of the regions in the file.
constexpr DirectorySlot kSlots[] = {
    {"kind10", 96, 0},
    {"index", 0, 14},
    {"rules1", 14, 24},
    {"rules2", 30, 24},
    {"rules3", 66, 24},
    {"steps", 22, 6},
    {"conditions", 38, 8},
    {"values", 58, 4},
    {"element-names", 8, 0},
    {"attribute-names", 46, 0},
    {"value-names", 52, 0},
    {"classes", 116, 0},
    {"packet-directory", 74, 10},
    {"kind13", 102, kKind13RecordSize},
    {"kind11", 110, 0},
};

}  // namespace

// Paragraph and span share packet code 346 and differ only in the kind byte.
Packet ParagraphPacket(std::string_view tag) { return TextualPacket(346, 2, tag); }
Packet SpanPacket(std::string_view text) { return TextualPacket(346, 1, text); }
Packet TextPacket(std::string_view text) { return TextualPacket(347, 0, text); }
// A packet with no body, so its computed length is 5.
Packet BreakPacket() { return Packet{269, 0, {}, {}}; }

// The body is u16 0, levels and u16 0, then the name zero-padded, 6 + 101 = 107 bytes in all.
Packet AttributePacket(std::string_view name, std::uint16_t levels) {
  if (name.size() >= kAttributeNameField) throw DescriptionError("attribute name over 100 bytes");
  Packet packet;
  packet.Code = 277;
  PutU16(packet.Body, 0);
  PutU16(packet.Body, levels);
  PutU16(packet.Body, 0);
  packet.Body.insert(packet.Body.end(), name.begin(), name.end());
  packet.Body.resize(6 + kAttributeNameField, 0);
  return packet;
}

// Flags 0 and no RawLength, so GroupBytes writes the computed length.
Packet RawPacket(std::uint16_t code, Bytes body) { return Packet{code, 0, std::move(body), {}}; }

// Numbers the names, then builds the index, rule tables, steps, conditions and packet area in
// memory. It lays the regions into the file after the prefix and directory, applies patches,
// truncation and appending, and returns the file with its region map and id tables.
BuiltFile Build(const Description& description) {
  BuiltFile built;
  // Element ids start at 2, above the wildcard; attribute and value ids start at 1.
  Numbering elements(2), attributes(1), values(1);
  // Listed elements are numbered before those first met in rule paths, so the list fixes their
  // ids.
  for (const std::string& name : description.Elements)
    if (name != "*") elements.Add(name);
  for (const Rule& rule : description.Rules) {
    if (rule.Path.empty()) throw DescriptionError("a rule needs a path");
    for (const PathStep& step : rule.Path) {
      if (step.Element != "*") elements.Add(step.Element);
      for (const Condition& condition : step.Conditions) {
        attributes.Add(condition.Attribute);
        values.Add(condition.Value);
      }
    }
  }
  // Resolves a path element to its id, and the wildcard to kAnyElement.
  auto elementId = [&](const std::string& name) { return name == "*" ? kAnyElement : elements.Id(name); };

  // The index: one entry per element that ends a rule, in first-rule order;
  // each table holds an element's rules contiguously, in that order.
  std::vector<std::string> indexed;
  // An element may end several rules but gets only one index entry.
  for (const Rule& rule : description.Rules) {
    const std::string& last = rule.Path.back().Element;
    if (std::find(indexed.begin(), indexed.end(), last) == indexed.end()) indexed.push_back(last);
  }
  std::vector<const Rule*> tables[3];
  Bytes index;
  // Each entry is 14 bytes: the element id, then a first and count pair per table. For rules
  // ending at a, b, a, with a's rules in the third table and b's in the first, a's entry holds 0,0
  // | 0,0 | 0,2 and b's 0,1 | 0,0 | 0,0.
  for (const std::string& element : indexed) {
    PutU16(index, elementId(element));
    for (int table = 0; table < 3; ++table) {
      std::size_t first = tables[table].size();
      for (const Rule& rule : description.Rules)
        if (rule.Path.back().Element == element && TableOf(rule) == table) tables[table].push_back(&rule);
      std::size_t count = tables[table].size() - first;
      // first counts records within the table, not bytes, and a table with no rules for the
      // element gets 0, 0.
      PutU16(index, count ? static_cast<unsigned>(first) : 0);
      PutU16(index, static_cast<unsigned>(count));
    }
  }

  // Packet area: the root group, then each rule's start and end groups.
  Bytes packets;
  // Appends a group to the packet area and records where it sits. Offsets are relative to the
  // packet area until Build shifts built.Groups to file offsets.
  auto addGroup = [&](const Group& group, std::uint16_t head) {
    Bytes bytes = GroupBytes(group, head);
    std::uint32_t offset = static_cast<std::uint32_t>(packets.size());
    // The size is stored as u16 in rule and directory records, hence the limit.
    if (bytes.size() > 0xFFFF) throw DescriptionError("group longer than 65,535 bytes");
    packets.insert(packets.end(), bytes.begin(), bytes.end());
    built.Groups.push_back({offset, bytes.size()});
    return std::pair<std::uint32_t, std::uint16_t>(offset, static_cast<std::uint16_t>(bytes.size()));
  };
  Bytes packetDirectory;
  if (description.Root) {
    // When present, the root is the first group and the only packet-directory record: u16 0, u16
    // 1, u16 size, u32 offset, 10 bytes in all.
    auto [offset, size] = addGroup(*description.Root, 256);
    PutU16(packetDirectory, 0);
    PutU16(packetDirectory, 1);
    PutU16(packetDirectory, size);
    PutU32(packetDirectory, offset);
  }

  Bytes ruleTables[3], steps, conditions, conditionValues;
  bool anyConditions = false;
  for (int table = 0; table < 3; ++table) {
    for (const Rule* rule : tables[table]) {
      // Empty start or end groups add nothing to the packet area and are written as size 0, offset
      // 0.
      std::pair<std::uint32_t, std::uint16_t> start{0, 0}, end{0, 0};
      if (!rule->Start.Empty()) start = addGroup(rule->Start, 256);
      if (!rule->End.Empty()) end = addGroup(rule->End, 257);
      Bytes& out = ruleTables[table];
      // Each rule record is 24 bytes: path length, first step, tag, 0, start size and offset, 0,
      // end size and offset, qualifier, 0.
      PutU16(out, static_cast<unsigned>(rule->Path.size()));
      // Step records are 6 bytes, so the byte size divided by 6 is the number of this rule's first
      // step.
      PutU16(out, static_cast<unsigned>(steps.size() / 6));
      PutU16(out, rule->Tag);
      PutU16(out, 0);
      PutU16(out, start.second);
      PutU32(out, start.first);
      PutU16(out, 0);
      PutU16(out, end.second);
      PutU32(out, end.first);
      PutU8(out, rule->Qualifier);
      PutU8(out, 0);
      for (const PathStep& step : rule->Path) {
        PutU16(steps, elementId(step.Element));
        PutU16(steps, static_cast<unsigned>(step.Conditions.size()));
        // The number of the step's first 8-byte condition record, or 0 when the step has none.
        PutU16(steps, step.Conditions.empty() ? 0 : static_cast<unsigned>(conditions.size() / 8));
        for (const Condition& condition : step.Conditions) {
          anyConditions = true;
          PutU16(conditions, attributes.Id(condition.Attribute));
          PutU16(conditions, 0);
          // Each condition gets its own 4-byte value record, even when values repeat.
          PutU16(conditions, static_cast<unsigned>(conditionValues.size() / 4));
          PutU8(conditions, condition.Exact ? 1 : 0);
          PutU8(conditions, condition.OrEmpty ? 0x02 : 0);
          PutU16(conditionValues, values.Id(condition.Value));
          PutU16(conditionValues, 0);
        }
      }
    }
  }

  Bytes classes;
  // A u16 count, a u16 0, then 4 bytes per entry; with no classes the region stays empty and its
  // slot stays zero.
  if (!description.Classes.empty()) {
    PutU16(classes, static_cast<unsigned>(description.Classes.size()));
    PutU16(classes, 0);
    for (const ClassEntry& entry : description.Classes) {
      PutU16(classes, entry.LgcElement);
      PutU8(classes, entry.Letter);
      PutU8(classes, entry.Flags);
    }
  }
  Bytes kind13;
  for (const Bytes& record : description.Kind13) {
    if (record.size() > kKind13RecordSize) throw DescriptionError("kind-13 record over 210 bytes");
    kind13.insert(kind13.end(), record.begin(), record.end());
    // Pads each record to 210 bytes, so a 10-byte record gains 200 zeros.
    kind13.resize(kind13.size() + kKind13RecordSize - record.size(), 0);
  }

  std::map<std::string, Bytes> contents = {
      {"kind10", description.Kind10},
      {"index", index},
      {"rules1", ruleTables[0]},
      {"rules2", ruleTables[1]},
      {"rules3", ruleTables[2]},
      {"steps", steps},
      {"element-names", elements.Order().empty() ? Bytes{} : NameList(elements)},
      {"classes", classes},
      {"packet-directory", packetDirectory},
      {"kind13", kind13},
      {"kind11", description.Kind11},
  };
  // Conditions, values and both of their name lists exist only when some step has a condition;
  // otherwise their slots stay zero.
  if (anyConditions) {
    contents["conditions"] = conditions;
    contents["values"] = conditionValues;
    contents["attribute-names"] = NameList(attributes);
    contents["value-names"] = NameList(values);
  }

  Bytes& file = built.Data;
  // Prefix and directory start zeroed; only the fields set below and the slots of nonempty regions
  // become nonzero.
  file.assign(kPrefixSize + kDirectorySize, 0);
  const std::uint8_t magic[] = {0xFF, 'Q', 'T', 'B'};
  std::memcpy(file.data(), magic, 4);
  // The u32 at offset 4 holds the prefix size.
  SetU32(file, 4, kPrefixSize);
  file[8] = 0x21;
  file[9] = 13;
  file[10] = 2;
  built.Regions["prefix"] = {0, kPrefixSize};
  built.Regions["directory"] = {kPrefixSize, kDirectorySize};
  // Regions are appended in kSlots order. Directory offsets count from the end of the prefix, so a
  // first region at file offset 140 is recorded as 122.
  for (const DirectorySlot& slot : kSlots) {
    // operator[] yields an empty Bytes for regions left out of contents, and empty regions are
    // skipped.
    const Bytes& bytes = contents[slot.Region];
    if (bytes.empty()) continue;
    if (bytes.size() > 0xFFFF) throw DescriptionError(std::string(slot.Region) + " over 65,535 bytes");
    std::size_t at = kPrefixSize + slot.At;
    SetU32(file, at, static_cast<std::uint32_t>(file.size() - kPrefixSize));
    SetU16(file, at + 4, static_cast<unsigned>(bytes.size()));
    if (slot.RecordSize) SetU16(file, at + 6, static_cast<unsigned>(bytes.size() / slot.RecordSize));
    built.Regions[slot.Region] = {file.size(), bytes.size()};
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  // The packet area's offset goes in at directory offset 88, written even when the area is empty.
  SetU32(file, kPrefixSize + 88, static_cast<std::uint32_t>(file.size() - kPrefixSize));
  built.Regions["packets"] = {file.size(), packets.size()};
  // Group offsets become file offsets so that group:N patches address file bytes; the rule records
  // still hold offsets into the packet area.
  for (Region& group : built.Groups) group.Offset += file.size();
  file.insert(file.end(), packets.begin(), packets.end());
  built.Regions["file"] = {0, file.size()};

  // Patches run after layout, so they can overwrite any computed field, and each one is checked
  // against the file as it stands before truncation and appending.
  for (const Patch& patch : description.Patches) {
    std::size_t base;
    // group:N names the Nth group added: the root first when present, then each rule's start and
    // end groups in table order.
    if (patch.Region.rfind("group:", 0) == 0) {
      std::size_t n = std::stoul(patch.Region.substr(6));
      if (n >= built.Groups.size()) throw DescriptionError("no " + patch.Region);
      base = built.Groups[n].Offset;
    } else {
      auto region = built.Regions.find(patch.Region);
      if (region == built.Regions.end()) throw DescriptionError("no region " + patch.Region);
      base = region->second.Offset;
    }
    std::size_t at = base + patch.Offset;
    if (at + patch.Data.size() > file.size()) throw DescriptionError("patch past the end of the file");
    std::copy(patch.Data.begin(), patch.Data.end(), file.begin() + at);
  }
  // Truncation and appending come after patching; Regions and Groups keep describing the full
  // layout.
  if (description.Truncate) file.resize(std::min(file.size(), *description.Truncate));
  file.insert(file.end(), description.Append.begin(), description.Append.end());

  built.ElementIds = elements.Ids();
  built.AttributeIds = attributes.Ids();
  built.ValueIds = values.Ids();
  return built;
}

}  // namespace mapping_builder
