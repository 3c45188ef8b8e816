// Test mapping-file builder: a readable description of the rules goes in, a
// byte-exact mapping file comes out. Nothing in the system writes mapping
// files, so every test that needs one makes it here and shows what it feeds
// in. This code shares nothing with the converter's reader: it encodes the
// format on its own, so one misreading cannot pass on both sides.
//
// The conventions the builder follows (ids, table placement, layout) are in
// README.md beside this file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mapping_builder {

using Bytes = std::vector<std::uint8_t>;

// Thrown for a description the builder cannot encode (bad syntax, a name
// too long for its field, a table over 65,535 bytes).
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One attribute condition on a step of a rule's path.
struct Condition {
  std::string Attribute;
  std::string Value;
  bool Exact = false;    // compare the value with case (match mode 1)
  bool OrEmpty = false;  // also holds when the attribute has no value
};

// One step of a path; "*" names the any element (mapping id 1).
struct PathStep {
  std::string Element;
  std::vector<Condition> Conditions;
};

// One raw action packet. `Body` holds the bytes from raw offset 5 on.
struct Packet {
  std::uint16_t Code = 0;
  std::uint8_t Flags = 0;  // the byte at raw offset 4
  Bytes Body;
  std::optional<std::uint16_t> RawLength;  // overrides 5 + Body.size()
};

// A packet group: a head (written by the builder) and its packets.
struct Group {
  std::vector<Packet> Packets;
  std::optional<std::uint16_t> HeadCode;   // overrides 256 / 257
  std::optional<std::uint16_t> HeadCount;  // overrides the packet count
  bool Empty() const { return Packets.empty() && !HeadCode && !HeadCount; }
};

enum class RuleTable { Automatic, First, Second, Third };

struct Rule {
  std::vector<PathStep> Path;  // outermost first, ends with the element
  std::uint8_t Qualifier = 0;
  RuleTable Table = RuleTable::Automatic;
  std::uint16_t Tag = 0;
  Group Start;
  Group End;
};

struct ClassEntry {
  std::uint16_t LgcElement = 0;
  std::uint8_t Letter = 'd';
  std::uint8_t Flags = 0;
};

// A byte edit made after the file is laid out: `Bytes` are written at
// `Offset` inside the named region (see RegionNames in the README).
struct Patch {
  std::string Region;
  std::uint32_t Offset = 0;
  Bytes Data;
};

struct Description {
  std::vector<std::string> Elements;  // declared names, in mention order
  std::vector<Rule> Rules;
  std::optional<Group> Root;
  std::vector<ClassEntry> Classes;
  Bytes Kind10 = Bytes(4, 0);
  Bytes Kind11;
  std::vector<Bytes> Kind13;  // each record zero-padded to 210 bytes
  std::vector<Patch> Patches;
  std::optional<std::size_t> Truncate;
  Bytes Append;
};

// Where a region lies in the built file.
struct Region {
  std::size_t Offset = 0;  // from the start of the file
  std::size_t Size = 0;
};

struct BuiltFile {
  Bytes Data;
  std::map<std::string, Region> Regions;  // only the regions written
  std::vector<Region> Groups;             // in packet-area order
  std::map<std::string, std::uint16_t> ElementIds;
  std::map<std::string, std::uint16_t> AttributeIds;
  std::map<std::string, std::uint16_t> ValueIds;
};

// Action packets as the description's words make them.
Packet ParagraphPacket(std::string_view tag);                         // 346, kind 2
Packet SpanPacket(std::string_view text);                             // 346, kind 1
Packet TextPacket(std::string_view text);                             // 347
Packet BreakPacket();                                                 // 269
Packet AttributePacket(std::string_view name, std::uint16_t levels);  // 277
Packet RawPacket(std::uint16_t code, Bytes body);

// The text form: one directive a line (README.md gives the syntax).
Description ParseDescription(std::string_view text);

BuiltFile Build(const Description& description);
inline BuiltFile Build(std::string_view text) { return Build(ParseDescription(text)); }

// An annotated hex dump of any byte string, read as a mapping file: one line
// per field (offset, bytes, name); what cannot be read is shown as raw bytes.
std::string Dump(std::span<const std::uint8_t> file);

Bytes ParseHex(std::string_view hex);

}  // namespace mapping_builder
