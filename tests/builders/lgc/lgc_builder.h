// Test LGC builder: turns a readable description of a compiled DTD into the
// bytes of an LGC file, and reports where every section and record went so
// that a test can patch one field. It shares no code with the converter's
// loader, so a misreading of the format cannot pass on both sides; the golden
// fixtures beside it are its check against the format. README.md lists the
// conventions it follows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lgcbuild {

// A description that the builder refuses (undeclared element, group over 255
// tokens, bad syntax, ...).
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Occurrence : uint8_t { One = 0, Optional = 1, Plus = 2, Star = 3 };

// One token of a model group: an element name, "#PCDATA" or a nested group.
struct ModelToken {
  std::string name;                  // empty for a nested group
  std::vector<ModelToken> children;  // the nested group's tokens
  char connector = ',';              // the nested group's connector
  Occurrence occurrence = Occurrence::One;
  bool IsGroup() const { return name.empty(); }
};

struct ContentModel {
  enum class Kind { Group, Empty, Cdata, Rcdata, Any };
  Kind kind = Kind::Group;
  ModelToken group;  // the outermost group when kind is Group
};

struct ElementDecl {
  std::vector<std::string> names;  // one name, or the names of a name group
  ContentModel model;
  std::vector<std::string> inclusions;
  std::vector<std::string> exclusions;
};

enum class DefaultKind : uint8_t { Value = 0, Conref = 1, Current = 2, Implied = 3, Required = 4 };

struct AttributeDecl {
  std::string element;
  std::string name;
  std::vector<std::string> tokens;  // a name group's tokens; empty for a keyword
  std::string keyword;              // CDATA, NAME, ...: written as kind 1
  DefaultKind defaultKind = DefaultKind::Implied;
  std::string value;  // the default value of kind 0
};

struct EntityDecl {
  std::string name;
  uint8_t kind = 0;
  std::string text;
};

// What a test may set outside the description's conventions.
struct RawOptions {
  std::optional<std::array<uint8_t, 4>> magic;      // bytes 0 to 3
  std::optional<uint8_t> product;                   // byte 8
  std::optional<uint8_t> fileType;                  // byte 9
  uint16_t workAreaSize = 0;                        // bytes 20-21
  std::optional<uint16_t> modelFlags;               // bytes 22-23 as written
  int stopAfter = 27;                               // last section written; -1: the header only
  std::vector<uint8_t> trailing;                    // bytes after the last section
  std::map<int, uint8_t> sectionNumber;             // number byte written at a position
  std::map<int, uint16_t> sectionCount;             // count written at a position
  std::map<int, std::vector<uint8_t>> sectionBody;  // body written at a position
  std::map<uint16_t, std::string> elementNames;     // names of the records 0 and 1
};

struct LgcDescription {
  uint8_t major = 7;
  uint8_t minor = 0;
  uint16_t models = 0;
  uint16_t features = 2;
  std::string doctype;  // empty: the first element
  bool unsorted = false;
  std::vector<ElementDecl> elements;
  std::vector<AttributeDecl> attributes;
  std::vector<EntityDecl> entities;
  std::vector<std::pair<uint8_t, uint16_t>> classes;
  RawOptions raw;

  uint16_t Version() const { return uint16_t(major << 8 | minor); }

  // The C++ form of the description lines: each takes what follows the
  // line's keyword, in the same syntax (see ParseDescription).
  LgcDescription& Element(const std::string& text);
  LgcDescription& Attlist(const std::string& text);
  LgcDescription& Entity(const std::string& name, const std::string& text, uint8_t kind = 0);
  LgcDescription& Class(uint8_t byte, uint16_t bits);
};

// Applies one description line ("element x - O (a, b)", "# comment", ...).
void ApplyDescriptionLine(LgcDescription& description, const std::string& line);
// A whole description, one line after another; errors name the line.
LgcDescription ParseDescription(const std::string& text);

// Where a section went in the built file.
struct SectionLayout {
  bool written = false;
  size_t header = 0;  // offset of the section number byte
  size_t body = 0;    // offset of the body (header + 3)
  size_t size = 0;    // body bytes
  uint16_t count = 0;
};

// Field offsets inside an element record (section 2).
namespace element_field {
constexpr size_t kNameOffset = 0, kFlags = 2, kTokenCount = 4, kFirstToken = 5, kInclusionCount = 7,
                 kFirstInclusion = 8, kExclusionCount = 10, kFirstExclusion = 11, kAttributeCount = 13,
                 kFirstAttribute = 14, kAuxFlags = 16, kWorkSlot = 17, kOccurrenceCount = 19, kFirstOccurrence = 21;
}
// Field offsets inside an attribute record (section 7).
namespace attribute_field {
constexpr size_t kNameOffset = 0, kUnused = 2, kDeclaredKind = 3, kValuesOffset = 4, kDefaultKind = 6,
                 kDefaultOffset = 7;
}
// Field offsets inside an entity record (section 10).
namespace entity_field {
constexpr size_t kNameOffset = 0, kKind = 2, kUnused = 3, kTextOffset = 4;
}

struct LgcLayout {
  std::array<SectionLayout, 28> sections{};
  size_t elementRecordSize = 23;
  size_t entityRecordSize = 14;
  std::map<std::string, uint16_t> elementIds;  // every record's name, groups included
  // (element name, attribute name) to the attribute's index in section 7.
  std::map<std::pair<std::string, std::string>, uint16_t> attributeIndex;

  size_t ElementRecord(uint16_t id) const { return sections[2].body + id * elementRecordSize; }
  size_t AttributeRecord(uint16_t index) const { return sections[7].body + index * 9u; }
  size_t EntityRecord(uint16_t index) const { return sections[10].body + index * entityRecordSize; }
  size_t Token(uint16_t index) const { return sections[4].body + index * 3u; }
  uint16_t Id(const std::string& name) const { return elementIds.at(name); }
};

struct LgcImage {
  std::vector<uint8_t> bytes;
  LgcLayout layout;

  void PutU8(size_t offset, uint8_t value) { bytes.at(offset) = value; }
  void PutU16(size_t offset, uint16_t value) {
    bytes.at(offset) = uint8_t(value);
    bytes.at(offset + 1) = uint8_t(value >> 8);
  }
  void PutU32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = uint8_t(value >> (8 * i));
  }
  uint16_t GetU16(size_t offset) const { return uint16_t(bytes.at(offset) | bytes.at(offset + 1) << 8); }
  // Writes the bytes to a file; throws when that fails.
  void WriteFile(const std::string& path) const;
};

LgcImage Build(const LgcDescription& description);

// The fold by which the builder sorts attribute names: Windows-1252 letters
// to lower case.
uint8_t FoldToLower(uint8_t byte);

}  // namespace lgcbuild
