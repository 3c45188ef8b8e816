// Compiles an LgcDescription into LGC file bytes by the conventions of
// README.md: ids, record flags and section contents.
#include "lgc_builder.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace lgcbuild {

// Moves each upper-case byte to its lower-case partner by a fixed distance. ASCII letters and
// 0xC0–0xDE (except 0xD7) go up 32, the bytes 0x8A, 0x8C and 0x8E go up 16, and 0x9F becomes 0xFF.
// No result falls in any of these ranges, so folding a folded byte changes nothing; for example,
// 'A' (0x41) becomes 0x61 and 0x61 stays 0x61.
uint8_t FoldToLower(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return uint8_t(b + 32);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return uint8_t(b + 32);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return uint8_t(b + 16);
  if (b == 0x9F) return 0xFF;
  return b;
}

// Truncates any existing file. A failed open leaves the stream bad, so the one check after the
// write catches both an open failure and a write failure.
void LgcImage::WriteFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// Every refusal by the compiler goes through here, so callers only have to catch DescriptionError.
[[noreturn]] void Fail(const std::string& what) { throw DescriptionError(what); }

// Element ids written in text tokens in place of a record id; they name no record in section 2.
constexpr uint16_t kPcdataId = 32767, kCdataId = 32765, kRcdataId = 32766;

// Element record flags.
constexpr uint16_t kSeq = 0x0020, kOr = 0x0040, kAnd = 0x0080, kRepeats = 0x0002, kNullable = 0x0001, kMixed = 0x4000,
                   kElementContent = 0x8000, kEmpty = 0x0800, kAny = 0x0400;

// Written as three bytes, the flags and then the little-endian id, which is why LgcLayout::Token
// steps by 3.
struct Token {
  uint8_t flags;
  uint16_t element;
};

// declaredKind is 0 for a name group, whose tokens are joined in values, and 1 for a keyword. A
// text offset is written only for values under kind 0 and for value under defaultKind 0.
struct Attribute {
  std::string name;
  uint8_t declaredKind;
  std::string values;  // blank-separated tokens of kind 0
  uint8_t defaultKind;
  std::string value;
};

// One record per element id: #DOC, #ANY, nested groups and real elements alike. aux collects
// per-element bits, so far only 0x02 for a #CURRENT attribute.
struct Record {
  std::string name;
  uint16_t flags = 0;
  std::vector<Token> tokens;
  std::vector<uint16_t> inclusions, exclusions, occurrences;
  std::vector<Attribute> attributes;
  uint8_t aux = 0;
};

// Appends bytes in little-endian order: U16(0x1020) adds 0x20 and then 0x10.
class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void Bytes(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
  std::vector<uint8_t> bytes;
};

// A byte section of NUL-terminated texts; Add returns each text's offset.
class TextSection {
 public:
  // The check runs after the append, so a text that starts at offset 65535 still succeeds. A
  // larger offset throws and aborts the build. An empty text adds only its NUL.
  uint16_t Add(const std::string& text) {
    size_t offset = bytes.size();
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    if (offset > 0xFFFF) Fail("a text section passes 65535 bytes");
    return uint16_t(offset);
  }
  std::vector<uint8_t> bytes;
};

// The enum values 0–3 are the token flag byte itself: Optional 1, Plus 2, Star 3.
uint8_t OccurrenceFlags(Occurrence o) { return uint8_t(o); }

// Declared ahead because the two nullability functions call each other.
bool TokenNullable(const ModelToken& t);

// An or-group needs one nullable child; a seq or and-group needs all of them. An empty group
// therefore counts as not nullable under '|' and as nullable otherwise.
bool GroupNullable(const ModelToken& g) {
  if (g.connector == '|') return std::any_of(g.children.begin(), g.children.end(), TokenNullable);
  return std::all_of(g.children.begin(), g.children.end(), TokenNullable);
}

// '?' or '*' makes any token nullable. A plain name is nullable only when it is #PCDATA, and a
// group asks its children: "(a, b?)" is not nullable, but "(a | b?)" is.
bool TokenNullable(const ModelToken& t) {
  if (t.occurrence == Occurrence::Optional || t.occurrence == Occurrence::Star) return true;
  if (!t.IsGroup()) return t.name == "#PCDATA";
  return GroupNullable(t);
}

// Searches nested groups at every depth, so one #PCDATA anywhere makes the whole model mixed.
bool HoldsPcdata(const ModelToken& g) {
  for (const auto& t : g.children)
    if (t.IsGroup() ? HoldsPcdata(t) : t.name == "#PCDATA") return true;
  return false;
}

// Any character other than '|' and '&', ',' included, gives a sequence.
uint16_t Connector(char c) { return c == '|' ? kOr : c == '&' ? kAnd : kSeq; }

class Compiler {
 public:
  // Holds the description by reference, so the description must outlive Run.
  explicit Compiler(const LgcDescription& d) : d_(d) {}

  // Order matters. AssignIds sizes records_ and fills realIds_, which every later RealId lookup
  // needs. CompileRecords replaces whole records, so it must come before CompileAttributes adds
  // their attributes.
  LgcImage Run() {
    AssignIds();
    CompileRecords();
    CompileAttributes();
    return Write();
  }

 private:
  // Ids: 0 and 1, then the nested groups depth first in declaration order,
  // then the real elements in declaration order.
  void AssignIds() {
    // Only groups nested inside an element's outer group are counted, because the outer group
    // becomes the element's own record.
    for (const auto& decl : d_.elements)
      if (decl.model.kind == ContentModel::Kind::Group) CountGroups(decl.model.group);
    // Example: one nested group takes id 2, so the first declared element gets id 3, as the layout
    // test expects.
    uint16_t next = uint16_t(2 + groupCount_);
    for (const auto& decl : d_.elements)
      for (const auto& name : decl.names) {
        // emplace fails on a name seen before, whether in an earlier declaration or in the same
        // name group.
        if (!realIds_.emplace(name, next).second) Fail("element " + name + " declared twice");
        ++next;
      }
    // next is now one past the highest id, which is also the number of records.
    if (next > 0xFFFF - 8) Fail("too many elements");
    records_.resize(next);
    // The raw options can rename the two fixed records; otherwise the built-in names apply.
    auto name = [&](uint16_t id, const char* fallback) {
      auto it = d_.raw.elementNames.find(id);
      return it != d_.raw.elementNames.end() ? it->second : std::string(fallback);
    };
    records_[0].name = name(0, "#DOC");
    records_[1].name = name(1, "#ANY");
  }

  // Counts in pre-order, the same order in which CompileGroup later hands out nextGroup_, so the
  // two agree on the number of group ids.
  void CountGroups(const ModelToken& group) {
    for (const auto& t : group.children)
      if (t.IsGroup()) {
        ++groupCount_;
        CountGroups(t);
      }
  }

  // Only real elements are in realIds_; group ids can never be looked up by name.
  uint16_t RealId(const std::string& name) const {
    auto it = realIds_.find(name);
    if (it == realIds_.end()) Fail("undeclared element " + name);
    return it->second;
  }

  // Tokens of one group; nested groups get the next group ids in order and
  // records of their own. Real elements met anywhere go into `seen`.
  std::vector<Token> CompileGroup(const ModelToken& group, uint16_t ownerContent, std::set<uint16_t>& seen) {
    // The token count is written as one byte by the range lambda in Write, so 255 is the most a
    // group can hold.
    if (group.children.size() > 255) Fail("a group of more than 255 tokens");
    std::vector<Token> tokens;
    for (const auto& t : group.children) {
      if (t.IsGroup()) {
        // Takes the id before recursing: pre-order, matching CountGroups.
        uint16_t id = nextGroup_++;
        Record& r = records_[id];
        // Group records are named by their id minus one, so id 2 is "1".
        r.name = std::to_string(id - 1);
        // A nested group keeps the outer model's mixed or element-content bit but never gets
        // kRepeats. Its own occurrence goes on the parent's token instead.
        r.flags = uint16_t(Connector(t.connector) | (GroupNullable(t) ? kNullable : 0) | ownerContent);
        auto nested = CompileGroup(t, ownerContent, seen);
        records_[id].tokens = std::move(nested);
        tokens.push_back({OccurrenceFlags(t.occurrence), id});
      } else if (t.name == "#PCDATA") {
        // #PCDATA always gets the flags 0x03, the Star bits, whatever occurrence was written after
        // it. It is never added to seen.
        tokens.push_back({0x03, kPcdataId});
      } else {
        uint16_t id = RealId(t.name);
        // seen is a set, so an element used twice is listed once, and the occurrence list comes
        // out in ascending id order.
        seen.insert(id);
        tokens.push_back({OccurrenceFlags(t.occurrence), id});
      }
    }
    return tokens;
  }

  // The count of the inclusion or exclusion list is one byte. Duplicate names are kept.
  std::vector<uint16_t> Ids(const std::vector<std::string>& names) {
    if (names.size() > 255) Fail("more than 255 inclusions or exclusions");
    std::vector<uint16_t> ids;
    for (const auto& n : names) ids.push_back(RealId(n));
    return ids;
  }

  void CompileRecords() {
    std::string doc = d_.doctype;
    if (doc.empty()) {
      if (d_.elements.empty()) Fail("no element declared");
      // names is never empty, because the parser always stores at least one name per declaration.
      doc = d_.elements.front().names.front();
    }
    // Record 0 is an element-content sequence with a single token, the document element, with
    // occurrence One.
    records_[0].flags = kElementContent | kSeq;
    records_[0].tokens = {{0x00, RealId(doc)}};
    records_[1].flags = kAny | kNullable;

    for (const auto& decl : d_.elements) {
      // Built once and copied to every name of a name group, so "(a|b) - O EMPTY" gives a and b
      // identical records apart from their names.
      Record model;
      std::set<uint16_t> seen;
      switch (decl.model.kind) {
        case ContentModel::Kind::Empty: model.flags = kEmpty | kNullable; break;
        case ContentModel::Kind::Any: model.flags = kAny | kNullable; break;
        case ContentModel::Kind::Cdata:
          model.flags = kMixed | kSeq | kNullable;
          model.tokens = {{0x03, kCdataId}};
          break;
        case ContentModel::Kind::Rcdata:
          model.flags = kMixed | kSeq | kNullable;
          model.tokens = {{0x03, kRcdataId}};
          break;
        case ContentModel::Kind::Group: {
          const ModelToken& g = decl.model.group;
          uint16_t content = HoldsPcdata(g) ? kMixed : kElementContent;
          // Only the outer group's own occurrence sets kRepeats. Example: "(#PCDATA|a)*" gives
          // kOr|kRepeats|kNullable|kMixed = 0x4043.
          bool repeats = g.occurrence == Occurrence::Plus || g.occurrence == Occurrence::Star;
          model.flags = uint16_t(Connector(g.connector) | (repeats ? kRepeats : 0) |
                                 (TokenNullable(g) ? kNullable : 0) | content);
          model.tokens = CompileGroup(g, content, seen);
          break;
        }
      }
      model.inclusions = Ids(decl.inclusions);
      model.exclusions = Ids(decl.exclusions);
      // Version is major << 8 | minor, so a 1.255 file (0x1FF) gets no occurrence list and a 2.0
      // file does.
      if (d_.Version() >= 0x200) model.occurrences.assign(seen.begin(), seen.end());
      for (const auto& name : decl.names) {
        Record& r = records_[RealId(name)];
        // Replaces the whole record, which is safe only because no attributes have been added yet.
        r = model;
        r.name = name;
      }
    }
  }

  void CompileAttributes() {
    for (const auto& a : d_.attributes) {
      Record& r = records_[RealId(a.element)];
      // The DefaultKind enum value is stored as its byte.
      Attribute attr{a.name, uint8_t(a.tokens.empty() ? 1 : 0), "", uint8_t(a.defaultKind), a.value};
      // Tokens are joined by single blanks: "(a|b|c)" gives "a b c".
      for (size_t i = 0; i < a.tokens.size(); ++i) attr.values += (i ? " " : "") + a.tokens[i];
      // The comparison uses folded names, so "AB" and "ab" on one element are refused as
      // duplicates.
      for (const auto& other : r.attributes)
        if (Folded(other.name) == Folded(a.name)) Fail("attribute " + a.name + " declared twice");
      r.attributes.push_back(std::move(attr));
      if (a.defaultKind == DefaultKind::Current) r.aux |= 0x02;
      // The check runs after the push, so the 256th attribute is the first refused.
      if (r.attributes.size() > 255) Fail("more than 255 attributes on " + a.element);
    }
    // Sorts by folded bytes: "a[" comes before "AB" because '[' (0x5B) is less than 'b' (0x62),
    // even though the unfolded 'B' (0x42) is less than '['.
    if (!d_.unsorted)
      for (auto& r : records_)
        std::stable_sort(r.attributes.begin(), r.attributes.end(),
                         [](const Attribute& x, const Attribute& y) { return Folded(x.name) < Folded(y.name); });
  }

  // Folded bytes as unsigned values, so that they order as the loader compares.
  static std::basic_string<unsigned char> Folded(const std::string& s) {
    std::basic_string<unsigned char> out;
    // With signed char, bytes from 0x80 up would compare below ASCII; unsigned values keep them
    // above it.
    for (char c : s) out += FoldToLower(uint8_t(c));
    return out;
  }

  LgcImage Write() {
    const uint16_t version = d_.Version();
    LgcImage image;
    LgcLayout& layout = image.layout;
    // The 2.0+ element record adds a 16-bit occurrence count and a first index, written at the end
    // of the record loop: 19 + 4 = 23.
    layout.elementRecordSize = version < 0x200 ? 19 : 23;
    layout.entityRecordSize = version < 0x200 ? 6 : version < 0x700 ? 12 : 14;

    // The record sections and the sections they point into.
    TextSection names, attrNames, attrTexts, entityNames;
    // Offset 0 holds an empty text, so every zero offset written below reads as empty, and real
    // texts start at offset 1.
    attrTexts.bytes.push_back(0);  // the target of every unused offset
    Writer elements, tokens, inclusions, exclusions, attributes, occurrences;
    // Each running count is the index that the next record in that section will get.
    uint16_t tokenCount = 0, inclusionCount = 0, exclusionCount = 0, attributeCount = 0, occurrenceCount = 0;
    // Writes the count byte, then the first index, or 0 when the list is empty, then advances the
    // index. Example: 3 tokens with the running count at 5 write 3 and 5 and leave it at 8.
    auto range = [](Writer& w, size_t n, uint16_t& running) {
      w.U8(uint8_t(n));
      w.U16(n ? running : 0);
      running = uint16_t(running + n);
    };
    // Records are written in id order, so an element's id is its position in section 2.
    for (size_t id = 0; id < records_.size(); ++id) {
      const Record& r = records_[id];
      // Group records are mapped too, under names like "1".
      layout.elementIds[r.name] = uint16_t(id);
      elements.U16(names.Add(r.name));
      elements.U16(r.flags);
      range(elements, r.tokens.size(), tokenCount);
      for (const Token& t : r.tokens) tokens.U8(t.flags), tokens.U16(t.element);
      range(elements, r.inclusions.size(), inclusionCount);
      for (uint16_t e : r.inclusions) inclusions.U16(e);
      range(elements, r.exclusions.size(), exclusionCount);
      for (uint16_t e : r.exclusions) exclusions.U16(e);
      // Taken before range advances attributeCount, so attribute i of this record has index
      // firstAttribute + i in section 7.
      uint16_t firstAttribute = attributeCount;
      range(elements, r.attributes.size(), attributeCount);
      for (size_t i = 0; i < r.attributes.size(); ++i) {
        const Attribute& a = r.attributes[i];
        layout.attributeIndex[{r.name, a.name}] = uint16_t(firstAttribute + i);
        attributes.U16(attrNames.Add(a.name));
        attributes.U8(0);
        attributes.U8(a.declaredKind);
        // Kind 1 attributes point at the empty text at offset 0.
        attributes.U16(a.declaredKind == 0 ? attrTexts.Add(a.values) : 0);
        attributes.U8(a.defaultKind);
        // Only kind 0, a plain value or #FIXED, has a default text.
        attributes.U16(a.defaultKind == 0 ? attrTexts.Add(a.value) : 0);
      }
      // The aux byte and the zero work slot close the 19-byte part: 2 + 2 + 3 × 4 + 1 + 2.
      elements.U8(r.aux);
      elements.U16(0);  // work-area slot
      if (version >= 0x200) {
        elements.U16(uint16_t(r.occurrences.size()));
        // Same convention as range: first index 0 when the list is empty, but here the count is 16
        // bits.
        elements.U16(r.occurrences.empty() ? 0 : occurrenceCount);
        occurrenceCount = uint16_t(occurrenceCount + r.occurrences.size());
        for (uint16_t e : r.occurrences) occurrences.U16(e);
      }
    }

    Writer entities;
    std::vector<uint8_t> entityTexts;
    for (const auto& e : d_.entities) {
      entities.U16(entityNames.Add(e.name));
      entities.U8(e.kind);
      entities.U8(0);
      // The offset is a byte position in section 12. Entity texts are appended without a
      // terminator.
      entities.U16(uint16_t(entityTexts.size()));
      // Pads the record from byte 6 up to its size: no word for 6, three words for 12, four for
      // 14.
      for (size_t i = 6; i < layout.entityRecordSize; i += 2) entities.U16(0);
      entityTexts.insert(entityTexts.end(), e.text.begin(), e.text.end());
    }

    // Bodies and counts by position.
    std::array<std::vector<uint8_t>, 28> body;
    std::array<uint16_t, 28> count{};
    Writer quantities;
    // Section 0 always holds these fifteen 16-bit quantities, matching RawCount's fixed 15.
    for (uint16_t q : std::initializer_list<uint16_t>{40, 960, 960, 16, 16, 16, 32, 96, 16, 240, 8, 2, 240, 960, 24})
      quantities.U16(q);
    body[0] = quantities.bytes;
    count[0] = 15;
    // For record sections the count is a record count; for the text sections 3, 8, 9, 11 and 12 it
    // is a byte count. Positions never set keep an empty body and count 0, but still get a header.
    auto set = [&](int n, std::vector<uint8_t> bytes, size_t records) {
      if (records > 0xFFFF) Fail("section " + std::to_string(n) + " holds more than 65535 records");
      body[n] = std::move(bytes);
      count[n] = uint16_t(records);
    };
    set(2, elements.bytes, records_.size());
    set(3, names.bytes, names.bytes.size());
    set(4, tokens.bytes, tokenCount);
    set(5, inclusions.bytes, inclusionCount);
    set(6, exclusions.bytes, exclusionCount);
    set(7, attributes.bytes, attributeCount);
    set(8, attrNames.bytes, attrNames.bytes.size());
    set(9, attrTexts.bytes, attrTexts.bytes.size());
    set(10, entities.bytes, d_.entities.size());
    set(11, entityNames.bytes, entityNames.bytes.size());
    set(12, entityTexts, entityTexts.size());
    set(17, std::vector<uint8_t>(256, 0), 128);
    set(18, std::vector<uint8_t>(256, 0), 128);
    // Two fixed three-byte entries come before the described classes, which is why the count is 2
    // plus their number.
    Writer classes;
    classes.U8('-'), classes.U16(0x1020);
    classes.U8('.'), classes.U16(0x1020);
    for (auto [byte, bits] : d_.classes) classes.U8(byte), classes.U16(bits);
    set(19, classes.bytes, 2 + d_.classes.size());
    set(22, occurrences.bytes, occurrenceCount);
    Writer features;
    features.U16(d_.features);
    set(23, features.bytes, 1);
    set(26, std::vector<uint8_t>(4, 0), 4);

    // Raw bodies: the count follows the body unless a raw count is given.
    for (const auto& [n, bytes] : d_.raw.sectionBody) {
      // A raw body replaces the built one, and its count is derived from the record size; raw
      // counts are applied afterwards, so they win.
      body[n] = bytes;
      count[n] = uint16_t(RawCount(n, bytes.size(), layout));
    }
    for (const auto& [n, c] : d_.raw.sectionCount) count[n] = c;

    Writer file;
    const auto& raw = d_.raw;
    // Header: magic bytes 0–3, four zero bytes, product at 8, file type at 9, major and minor at
    // 10 and 11, eight zero bytes, work-area size at 20–21 and model flags at 22–23. Sections
    // start at byte 24.
    std::array<uint8_t, 4> magic = raw.magic.value_or(std::array<uint8_t, 4>{0xFF, 'Q', 'T', 'B'});
    for (uint8_t b : magic) file.U8(b);
    for (int i = 0; i < 4; ++i) file.U8(0);
    file.U8(raw.product.value_or(0x21));
    file.U8(raw.fileType.value_or(11));
    file.U8(d_.major);
    file.U8(d_.minor);
    for (int i = 0; i < 8; ++i) file.U8(0);
    file.U16(raw.workAreaSize);
    file.U16(raw.modelFlags.value_or(d_.models));
    // A stopAfter of -1 writes the header only. Positions past stopAfter keep written false and
    // zero offsets in the layout.
    for (int n = 0; n <= raw.stopAfter && n < 28; ++n) {
      SectionLayout& s = layout.sections[n];
      s.written = true;
      s.header = file.bytes.size();
      auto number = raw.sectionNumber.find(n);
      // The number byte defaults to the position, but a raw option can write another.
      file.U8(number != raw.sectionNumber.end() ? number->second : uint8_t(n));
      file.U16(count[n]);
      // The body starts three bytes after the header: the number byte plus the 16-bit count.
      s.body = file.bytes.size();
      s.size = body[n].size();
      s.count = count[n];
      file.Bytes(body[n]);
    }
    // Trailing bytes follow the last written section, even when writing stopped early.
    file.Bytes(raw.trailing);
    image.bytes = std::move(file.bytes);
    return image;
  }

  // The count that a raw body stands for, by the section's record size.
  static size_t RawCount(int n, size_t size, const LgcLayout& layout) {
    // Divides the body size by the section's record size, dropping any partial record: 47 bytes at
    // position 2 in a 2.0 file count as 2. Unlisted positions are counted in bytes, and position
    // 27 counts 1 whenever its body is not empty.
    switch (n) {
      case 0: return 15;
      case 2: return size / layout.elementRecordSize;
      case 4:
      case 19: return size / 3;
      case 5:
      case 6:
      case 15:
      case 17:
      case 18:
      case 22:
      case 23: return size / 2;
      case 7: return size / 9;
      case 10: return size / layout.entityRecordSize;
      case 13: return size / 6;
      case 24: return size / 4;
      case 27: return size ? 1 : 0;
      default: return size;
    }
  }

  const LgcDescription& d_;
  // Set by CountGroups; AssignIds uses it to place the first real element id after the groups.
  size_t groupCount_ = 0;
  // Group ids start right after #DOC (0) and #ANY (1).
  uint16_t nextGroup_ = 2;
  std::map<std::string, uint16_t> realIds_;
  std::vector<Record> records_;
};

}  // namespace

// A fresh Compiler per call, so no state carries over between builds.
LgcImage Build(const LgcDescription& description) { return Compiler(description).Run(); }

}  // namespace lgcbuild
