// The annotated hex dump: prefix, directory, each table the directory names,
// and each packet group the rules and the packet directory name. Every read
// is bounded by the file, so a damaged file dumps as far as it goes.
#include <algorithm>
#include <cstdio>
#include <set>

#include "mapping_builder.h"

namespace mapping_builder {
namespace {

// Reads a byte span as a mapping file and builds an annotated text dump in out_. Run prints the
// prefix, then the directory found at the data offset in bytes 4 to 7, then each non-empty table
// in file order, and last the packet groups. Decoding the rule tables and the packet directory
// adds groups to groups_, using packetBase_, so Run sets packetBase_ before any table and dumps
// groups only after every table. Every read goes through Inside, U16 and U32, which give 0 past
// the end, so a damaged file still dumps as far as it goes.
struct FieldSpec {
  const char* Name;
  unsigned Size;  // 1, 2 or 4: a number; anything else: bytes
};

class Dumper {
 public:
  explicit Dumper(std::span<const std::uint8_t> file) : file_(file) {}

  std::string Run() {
    Section("prefix", 0);
    // After the 4-byte magic these fields take 4+1+1+1+1+2+2+1+1 = 14 bytes, so the prefix is 18
    // bytes; this is the 18 checked below and in Finish.
    static const FieldSpec kPrefix[] = {{"data offset", 4}, {"product", 1}, {"type", 1},   {"major", 1}, {"minor", 1},
                                        {"unused", 2},      {"unused", 2},  {"unused", 1}, {"unused", 1}};
    Line(0, 4, "magic");
    std::uint64_t at = 4;
    for (const FieldSpec& field : kPrefix) at = Field(at, field);
    // Without the whole prefix the data offset cannot be trusted, so nothing past the prefix is
    // dumped.
    if (file_.size() < 18) return Finish();
    std::uint64_t data = U32(4);
    Section("directory", data);
    // At is the entry's byte offset inside the directory. An entry is a u32 offset and a u16 size,
    // plus a u16 count when Counted, so it is 8 or 6 bytes: element names at 8 takes 6, and first
    // rules starts at 14. At also picks the decoder in Table.
    static const struct {
      const char* Table;
      unsigned At;
      bool Counted;
      unsigned RecordSize;
    } kEntries[] = {
        {"rule index", 0, true, 14},        {"element names", 8, false, 0},     {"first rules", 14, true, 24},
        {"context steps", 22, true, 6},     {"second rules", 30, true, 24},     {"conditions", 38, true, 8},
        {"attribute names", 46, false, 0},  {"value names", 52, false, 0},      {"condition values", 58, true, 4},
        {"third rules", 66, true, 24},      {"packet directory", 74, true, 10}, {"not read", 82, false, 0},
        {"kind 10", 96, false, 0},          {"kind 13", 102, true, 210},        {"kind 11", 110, false, 0},
        {"element classes", 116, false, 0},
    };
    // The last entry, element classes, starts at 116 and takes 6 bytes, so the directory spans 122
    // bytes.
    if (data + 122 > file_.size()) {
      Note("directory past the end of the file");
      return Finish();
    }
    for (const auto& entry : kEntries) {
      std::string name = entry.Table;
      Field(data + entry.At, {(name + " offset").c_str(), 4});
      Field(data + entry.At + 4, {(name + " size").c_str(), 2});
      if (entry.Counted) Field(data + entry.At + 6, {(name + " count").c_str(), 2});
      // The entry at 82 is followed by two u32 fields at 88 and 92, so kind 10 begins at 96.
      if (entry.At == 82) {
        Field(data + 88, {"packet area offset", 4});
        Field(data + 92, {"not read", 4});
      }
    }

    // Tables in file order; rule tables and the packet directory name the groups.
    packetBase_ = data + U32(data + 88);
    // Pairs of absolute offset and kEntries index, so sorting orders by offset and breaks ties by
    // index. packetBase_, set just above, must be ready before Table turns rule group offsets into
    // file offsets.
    std::vector<std::pair<std::uint64_t, unsigned>> tables;
    // The entry at 82 and any entry with size 0 name no table.
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
      if (kEntries[i].At != 82 && U16(data + kEntries[i].At + 4) != 0)
        tables.push_back({data + U32(data + kEntries[i].At), static_cast<unsigned>(i)});
    std::sort(tables.begin(), tables.end());
    for (const auto& [offset, i] : tables) {
      const auto& entry = kEntries[i];
      std::size_t size = U16(data + entry.At + 4);
      Section(entry.Table, offset);
      if (offset + size > file_.size()) {
        Note("table past the end of the file");
        continue;
      }
      // Uncounted tables pass count 0; their decoders work from size alone.
      Table(entry.At, offset, size, entry.Counted ? U16(data + entry.At + 6) : 0);
    }
    // groups_ is a set of (offset, size), so a group named by several rules prints once, in offset
    // order.
    for (const auto& [offset, size] : groups_) Group(offset, size);
    return Finish();
  }

 private:
  bool Inside(std::uint64_t at, std::uint64_t size) const { return at + size <= file_.size(); }
  // Little-endian: bytes 34 12 read as 0x1234. A read past the end gives 0, and that 0 then flows
  // on into offsets and sizes.
  unsigned U16(std::uint64_t at) const { return Inside(at, 2) ? file_[at] | file_[at + 1] << 8 : 0; }
  std::uint32_t U32(std::uint64_t at) const {
    return Inside(at, 4) ? U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16 : 0;
  }

  void Section(const std::string& name, std::uint64_t at) {
    char head[64];
    std::snprintf(head, sizeof head, "\n%08llx  ", static_cast<unsigned long long>(at));
    out_ += head + ("[" + name + "]\n");
  }
  void Note(const std::string& text) { out_ += "          (" + text + ")\n"; }

  // One line: offset, up to 16 bytes in hex, and the name.
  void Line(std::uint64_t at, std::size_t size, const std::string& name) {
    // The loop runs at least once, so a zero-size field still prints its name. A 20-byte field
    // prints two lines, 16 bytes and then 4, with the name only on the first.
    for (std::size_t done = 0; done < size || done == 0; done += 16) {
      std::size_t run = std::min<std::size_t>(16, size - done);
      char offset[16];
      std::snprintf(offset, sizeof offset, "%08llx  ", static_cast<unsigned long long>(at + done));
      std::string hex;
      for (std::size_t i = 0; i < run; ++i) {
        char byte[4];
        // Bytes past the end show as "--" instead of being read.
        if (Inside(at + done + i, 1))
          std::snprintf(byte, sizeof byte, "%02X ", file_[at + done + i]);
        else
          std::snprintf(byte, sizeof byte, "-- ");
        hex += byte;
      }
      // 16 bytes at 3 characters each is 48, so names line up on short lines.
      hex.resize(48, ' ');
      out_ += offset + hex + (done == 0 ? name : "") + "\n";
      if (size == 0) break;
    }
  }

  // Returns at + Size so callers can chain fields. A value is shown only for sizes 1, 2 and 4, and
  // only when every byte lies in the file.
  std::uint64_t Field(std::uint64_t at, const FieldSpec& field) {
    std::string text = field.Name;
    if (!Inside(at, field.Size))
      text += " (past the end)";
    else if (field.Size == 1)
      text += " = " + std::to_string(file_[at]);
    else if (field.Size == 2)
      text += " = " + std::to_string(U16(at));
    else if (field.Size == 4)
      text += " = " + std::to_string(U32(at));
    Line(at, field.Size, text);
    return at + field.Size;
  }

  void Records(std::uint64_t at, std::size_t size, std::size_t count, std::initializer_list<FieldSpec> fields,
               unsigned recordSize, const char* record) {
    // Stops at count, or earlier when the next whole record would run past size.
    for (std::size_t i = 0; i < count && (i + 1) * recordSize <= size; ++i) {
      out_ += "          " + std::string(record) + " " + std::to_string(i) + "\n";
      std::uint64_t field = at + i * recordSize;
      for (const FieldSpec& spec : fields) field = Field(field, spec);
    }
    // Example: size 30, record size 14, count 2 uses 28 bytes, leaving 2 trailing bytes.
    if (count * recordSize < size) Line(at + count * recordSize, size - count * recordSize, "trailing bytes");
  }

  // Layout: a u16 count, then per name a u16 id and a NUL-terminated string, all kept inside at +
  // size, which Run already checked against the file.
  void NameList(std::uint64_t at, std::size_t size) {
    std::uint64_t end = at + size;
    unsigned count = U16(at);
    at = Field(at, {"count", 2});
    // Stops early when the next id would not fit.
    for (unsigned i = 0; i < count && at + 2 <= end; ++i) {
      at = Field(at, {"id", 2});
      std::uint64_t name = at;
      while (at < end && file_[at] != 0) ++at;
      // The text excludes the terminator, but the dumped line includes it when it is inside the
      // table.
      std::string text(reinterpret_cast<const char*>(file_.data() + name), at - name);
      if (at < end) ++at;
      Line(name, at - name, "name \"" + text + "\"");
    }
    if (at < end) Line(at, end - at, "trailing bytes");
  }

  // slot is the table's directory offset from kEntries.
  void Table(unsigned slot, std::uint64_t at, std::size_t size, std::size_t count) {
    switch (slot) {
      case 0:
        return Records(
            at, size, count,
            {{"Element", 2}, {"First1", 2}, {"Count1", 2}, {"First2", 2}, {"Count2", 2}, {"First3", 2}, {"Count3", 2}},
            14, "entry");
      case 14:
      case 30:
      case 66:
        Records(at, size, count,
                {{"StepCount", 2},
                 {"FirstStep", 2},
                 {"RuleTag", 2},
                 {"unused", 2},
                 {"StartGroupSize", 2},
                 {"StartGroupOffset", 4},
                 {"unused", 2},
                 {"EndGroupSize", 2},
                 {"EndGroupOffset", 4},
                 {"Qualifier", 1},
                 {"unused", 1}},
                24, "rule");
        // In each 24-byte rule, the start group size is at 8 with its offset at 10, and the end
        // group size is at 16 with its offset at 18. Offsets count from packetBase_, and a size of
        // 0 means no group.
        for (std::size_t i = 0; i < count && (i + 1) * 24 <= size; ++i) {
          std::uint64_t rule = at + i * 24;
          if (U16(rule + 8)) groups_.insert({packetBase_ + U32(rule + 10), U16(rule + 8)});
          if (U16(rule + 16)) groups_.insert({packetBase_ + U32(rule + 18), U16(rule + 16)});
        }
        return;
      case 22:
        return Records(at, size, count, {{"Element", 2}, {"ConditionCount", 2}, {"FirstCondition", 2}}, 6, "step");
      case 38:
        return Records(at, size, count,
                       {{"Attribute", 2}, {"unused", 2}, {"ValueRef", 2}, {"MatchMode", 1}, {"ConditionFlags", 1}}, 8,
                       "condition");
      case 58: return Records(at, size, count, {{"Value", 2}, {"unused", 2}}, 4, "value");
      case 74:
        Records(at, size, count, {{"unused", 2}, {"Present", 2}, {"Size", 2}, {"Offset", 4}}, 10, "entry");
        // Only the first packet directory entry names a group: its Offset at 6, used only when
        // Present at 2 and Size at 4 are both nonzero.
        if (count > 0 && size >= 10 && U16(at + 2) && U16(at + 4))
          groups_.insert({packetBase_ + U32(at + 6), U16(at + 4)});
        return;
      case 116:
        // This table has no count, so the record count is derived as size / 4.
        return Records(at, size, size / 4, {{"Element", 2}, {"ClassLetter", 1}, {"ClassFlags", 1}}, 4,
                       "record (0: header, count in Element)");
      case 8:
      case 46:
      case 52: return NameList(at, size);
      case 96:
        Field(at, {"u32", 4});
        if (size > 4) Line(at + 4, size - 4, "bytes");
        return;
      default: return Line(at, size, "bytes");
    }
  }

  // Each packet is a u16 code, a u16 raw length counting the whole packet, and a byte at offset 4.
  // A length of 9 gives 4 field bytes, and the next packet starts 9 bytes on.
  void Group(std::uint64_t at, std::size_t size) {
    Section("packet group", at);
    if (!Inside(at, size)) {
      Note("group past the end of the file");
      return;
    }
    std::uint64_t end = at + size;
    while (at + 5 <= end) {
      unsigned length = U16(at + 2);
      Field(at, {"code", 2});
      Field(at + 2, {"raw length", 2});
      Field(at + 4, {"byte 4", 1});
      // A length under 5 or one reaching past the group stops the walk. The 5 head bytes already
      // shown are skipped, and the rest prints as trailing bytes.
      if (length < 5 || at + length > end) {
        Note("raw length outside the group");
        at += 5;
        break;
      }
      if (length > 5) Line(at + 5, length - 5, "fields");
      at += length;
    }
    if (at < end) Line(at, end - at, "trailing bytes");
  }

  std::string Finish() {
    // Every return from Run passes through here, so a short file always ends with this note.
    if (file_.size() < 18) Note("file shorter than its prefix");
    return out_;
  }

  std::span<const std::uint8_t> file_;
  std::string out_;
  std::uint64_t packetBase_ = 0;
  // Filled by Table, read by Run after all tables.
  std::set<std::pair<std::uint64_t, std::size_t>> groups_;
};

}  // namespace

// Each call uses a fresh Dumper, so no output or groups carry over between files.
std::string Dump(std::span<const std::uint8_t> file) { return Dumper(file).Run(); }

}  // namespace mapping_builder
