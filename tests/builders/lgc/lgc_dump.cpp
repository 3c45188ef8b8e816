/*
 * Turns an LGC file's bytes into annotated hex, and reads such text back into bytes. DumpLgc hands
 * the bytes to a Dumper. The Dumper first walks the section headers from offset 24 to learn where
 * each section's body lies. It then prints the 24-byte header and each located section through one
 * shared cursor, and every Field call both prints and consumes bytes. Locating before printing
 * lets element, attribute and entity records quote names by offset from text sections 3, 8, 9 and
 * 11, which may lie further on; bytes after the last located section are printed raw.
 */
#include "lgc_dump.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>

#include "lgc_builder.h"

namespace lgcbuild {
namespace {

// The fifteen 2-byte values of section 0, in file order; 15 × 2 = 30 is the body size BodySize
// gives section 0.
constexpr const char* kQuantityNames[15] = {"ATTCNT",  "ATTSPLEN", "BSEQLEN",  "DTAGLEN", "DTEMPLEN",
                                            "ENTLVL",  "GRPCNT",   "GRPGTCNT", "GRPLVL",  "LITLEN",
                                            "NAMELEN", "NORMSEP",  "PILEN",    "TAGLEN",  "TAGLVL"};

// Where one section sits: header is the offset of its number byte, and body starts three bytes
// later, after the 2-byte count. size is the body length BodySize derived, or the bytes left in
// the file when it could not be derived.
struct Section {
  size_t header = 0, body = 0, size = 0;
  uint16_t count = 0;
  bool complete = false;  // the whole body lies in the file
};

class Dumper {
 public:
  explicit Dumper(const std::vector<uint8_t>& b) : b_(b) {}

  // Prints the header, then the located sections in number order, then any leftover bytes, and
  // returns the whole dump.
  std::string Run() {
    Locate();
    DumpHeader();
    // A file shorter than the 24-byte header holds no sections, and DumpHeader's fallback has
    // already printed all of its bytes.
    if (b_.size() < 24) return out_.str();
    for (int n = 0; n < 28; ++n) {
      // Locate fills sections_ from 0 without gaps, so the first empty slot ends the list.
      if (!sections_[n]) break;
      DumpSection(n, *sections_[n]);
    }
    // Leftover bytes are labelled by whether Locate stopped at a section that ends the file or
    // simply ran out of whole sections, then printed raw.
    if (pos_ < b_.size()) {
      out_ << "# " << (ended_ ? "bytes after the last section" : "bytes that are no whole section") << " at "
           << Offset(pos_) << "\n";
      Rest("rest");
    }
    return out_.str();
  }

 private:
  uint8_t U8(size_t at) const { return b_[at]; }
  // Little-endian, like U32 and every count and offset read here.
  uint16_t U16(size_t at) const { return uint16_t(b_[at] | b_[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    return uint32_t(b_[at]) | uint32_t(b_[at + 1]) << 8 | uint32_t(b_[at + 2]) << 16 | uint32_t(b_[at + 3]) << 24;
  }
  // Byte 10 (major) and byte 11 (minor) are combined high then low, so major 2, minor 0 gives
  // 0x200. A file too short to hold them is read as 0x700, which selects the largest record sizes
  // below.
  uint16_t Version() const { return b_.size() >= 12 ? uint16_t(b_[10] << 8 | b_[11]) : 0x700; }
  // Element records are 19 bytes below 0x200 and 23 from it, the extra 4 being the two occurrence
  // fields Elements prints.
  size_t ElementSize() const { return Version() < 0x200 ? 19 : 23; }
  // Entity records are 6 bytes below 0x200, 12 up to 0x6FF and 14 from 0x700; for example, version
  // 0x200 gives 12.
  size_t EntitySize() const { return Version() < 0x200 ? 6 : Version() < 0x700 ? 12 : 14; }

  // Prints at least four hex digits, so 24 prints as 0x0018.
  static std::string Offset(size_t at) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04zx", at);
    return text;
  }
  // Uppercase, zero-padded to digits, with a 0x prefix; Quote strips the prefix.
  static std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
  }
  // Quotes the bytes [at, end). Quote and backslash get a backslash, printable ASCII is kept, and
  // any other byte becomes \xHH, so a NUL shows as \x00.
  static std::string Quote(const std::vector<uint8_t>& b, size_t at, size_t end) {
    std::string out = "\"";
    for (size_t i = at; i < end; ++i) {
      unsigned char c = b[i];
      if (c == '"' || c == '\\')
        out += '\\', out += char(c);
      else if (c >= 32 && c < 127)
        out += char(c);
      else
        out += "\\x" + Hex(c, 2).substr(2);
    }
    return out + "\"";
  }

  // One field: its bytes in hex, then its meaning.
  void Field(size_t n, const std::string& comment) {
    std::string hex;
    for (size_t i = 0; i < n; ++i) {
      char text[4];
      std::snprintf(text, sizeof text, "%02x", b_[pos_ + i]);
      hex += (i ? " " : "") + std::string(text);
    }
    // Pads to 24 columns, just wider than eight bytes, so the comments of short fields line up;
    // longer fields push their comment to the right.
    if (hex.size() < 24) hex.resize(24, ' ');
    out_ << hex << "  # " << comment << "\n";
    // Advancing the shared cursor here is what moves every decoder forward; callers keep pos_ + n
    // within the file.
    pos_ += n;
  }
  // Bytes without structure, 16 a line, up to `end` (clamped to the file).
  void Raw(size_t end, const std::string& what) {
    end = std::min(end, b_.size());
    while (pos_ < end) {
      // For example, 40 bytes print as lines of 16, 16 and 8, each labelled with its start offset.
      size_t n = std::min<size_t>(16, end - pos_);
      Field(n, what + " at " + Offset(pos_));
    }
  }
  void Rest(const std::string& what) { Raw(b_.size(), what); }

  // The NUL-terminated text at an offset of a byte section, quoted.
  std::string TextAt(int section, uint16_t offset) const {
    const auto& s = sections_[section];
    // A section that was not located, was cut short by the end of the file, or is shorter than the
    // offset gives a marker instead of a read outside the section.
    if (!s || !s->complete || offset >= s->size) return "(outside section " + std::to_string(section) + ")";
    size_t at = s->body + offset, end = at;
    while (end < s->body + s->size && b_[end]) ++end;
    return Quote(b_, at, end);
  }

  // The body size a section's count stands for; 27 reads its own length.
  std::optional<size_t> BodySize(int n, uint16_t count, size_t body) const {
    switch (n) {
      case 0: return 30;
      case 2: return count * ElementSize();
      case 4:
      case 19: return count * 3u;
      case 7: return count * 9u;
      case 10: return count * EntitySize();
      case 13: return count * 6u;
      case 24: return count * 4u;
      // Section 27's length is the u32 at the start of its body, those four bytes included. With
      // count 0 it has no body, and with fewer than four bytes left its size is unknown.
      case 27:
        if (count == 0) return 0;
        if (body + 4 > b_.size()) return std::nullopt;
        return U32(body);
      case 5:
      case 6:
      case 15:
      case 17:
      case 18:
      case 22:
      case 23: return count * 2u;
      default: return count;
    }
  }

  // First pass: where each section lies, as far as the file goes.
  void Locate() {
    // Sections start right after the 24-byte header, each behind a 3-byte header: its number byte,
    // then the 2-byte count.
    size_t at = 24;
    // At least three bytes must remain for a header; a shorter tail is left for Run to print raw.
    for (int n = 0; n < 28 && at + 3 <= b_.size(); ++n) {
      Section s;
      s.header = at;
      s.count = U16(at + 1);
      s.body = at + 3;
      auto size = BodySize(n, s.count, s.body);
      // An unknown size takes the rest of the file, so the section is marked incomplete and its
      // body printed raw.
      s.size = size.value_or(b_.size() - s.body);
      s.complete = size && s.body + *size <= b_.size();
      sections_[n] = s;
      // An incomplete section ends the walk, since the place of the next header is unknown.
      if (!s.complete) break;
      at = s.body + s.size;
      // Sections 16, 18, 19, 22 and 23 may be the last section, but only when the file ends
      // exactly at the end of their body; section 27 always ends the walk.
      bool canEnd = n == 16 || n == 18 || n == 19 || n == 22 || n == 23;
      if (n == 27 || (canEnd && at == b_.size())) {
        ended_ = true;
        break;
      }
    }
  }

  void DumpHeader() {
    out_ << "# header\n";
    static const struct {
      size_t size;
      const char* name;
    } fields[] = {{1, "byte 0 (0xFF)"},  {3, "\"QTB\""},          {4, "not read"},      {1, "product (0x21)"},
                  {1, "file type"},      {1, "major version"},    {1, "minor version"}, {8, "not read"},
                  {2, "work-area size"}, {2, "table-model flags"}};
    // The fields take 1, 3, 4, 1, 1, 1, 1, 8, 2 and 2 bytes, 24 in all, which is the offset where
    // Locate starts.
    for (const auto& f : fields) {
      if (pos_ + f.size > b_.size()) {
        out_ << "# the file ends inside the header\n";
        Rest("rest");
        return;
      }
      std::string value;
      // Two-byte fields show decimal and hex, so bytes 10 01 print as 272 (0x0110).
      if (f.size == 2) value = " " + std::to_string(U16(pos_)) + " (" + Hex(U16(pos_), 4) + ")";
      // Single bytes show their value from offset 9 on; bytes 0 and 8 are only named, with the
      // expected value in the name.
      if (f.size == 1 && pos_ >= 9) value = " " + std::to_string(U8(pos_));
      Field(f.size, f.name + value);
    }
  }

  void DumpSection(int n, const Section& s) {
    out_ << "# section " << n << " at " << Offset(s.header) << ": count " << s.count << "\n";
    // The number byte is printed as read; Locate does not compare it with n.
    Field(1, "section number " + std::to_string(U8(pos_)));
    Field(2, "count " + std::to_string(s.count));
    if (!s.complete) {
      out_ << "# the body runs past the end of the file\n";
      Rest("section " + std::to_string(n) + " body");
      return;
    }
    // A complete section lies wholly in the file, so each decoder below may read up to end.
    size_t end = s.body + s.size;
    switch (n) {
      case 0:
        for (const char* q : kQuantityNames) Field(2, std::string(q) + " " + std::to_string(U16(pos_)));
        break;
      case 2: Elements(s); break;
      case 3:
      case 8:
      case 9:
      case 11: Texts(n, end); break;
      case 4:
        for (uint16_t i = 0; i < s.count; ++i) {
          // Section 4 records are 3 bytes: a flag byte, then an element number.
          Field(1, "token " + std::to_string(i) + " flags " + Hex(U8(pos_), 2));
          Field(2, "token " + std::to_string(i) + " element " + std::to_string(U16(pos_)));
        }
        break;
      case 5:
      case 6:
      case 22:
        // Lists of 2-byte element numbers; section 22 shares the layout of sections 5 and 6.
        for (uint16_t i = 0; i < s.count; ++i)
          Field(2, std::string(n == 5   ? "inclusion "
                               : n == 6 ? "exclusion "
                                        : "occurrence ") +
                       std::to_string(i) + ": element " + std::to_string(U16(pos_)));
        break;
      case 7: Attributes(s); break;
      case 10: Entities(s); break;
      case 12:
        // Entity text is printed 16 bytes a line, each line's bytes also shown quoted.
        while (pos_ < end) {
          const size_t run = std::min<size_t>(16, end - pos_);
          Field(run, "entity text " + Quote(b_, pos_, pos_ + run));
        }
        break;
      case 15:
        for (uint16_t i = 0; i < s.count; ++i) Field(2, "value " + std::to_string(i) + " " + Hex(U16(pos_), 4));
        break;
      case 17:
        // Each 16-byte line holds eight 2-byte words, so i steps by 8 and the second line is
        // labelled 136 to 143.
        for (int i = 0; pos_ < end; i += 8)
          Raw(std::min(end, pos_ + 16), "class words of " + std::to_string(128 + i) + " to " + std::to_string(135 + i));
        break;
      case 19:
        for (uint16_t i = 0; i < s.count; ++i) {
          // Records of 3 bytes: one byte, also shown as a character when printable, then 2-byte
          // bits.
          uint8_t c = U8(pos_);
          Field(1, "class entry " + std::to_string(i) + " byte " + std::to_string(c) +
                       (c >= 32 && c < 127 ? std::string(" '") + char(c) + "'" : ""));
          Field(2, "class entry " + std::to_string(i) + " bits " + Hex(U16(pos_), 4));
        }
        break;
      case 23: Raw(end, "feature word"); break;
      case 26:
        // The two lengths are decoded only when the body holds four bytes; the rest, or all of a
        // shorter body, is printed raw.
        if (s.size >= 4) {
          Field(2, "length a " + std::to_string(U16(pos_)));
          Field(2, "length b " + std::to_string(U16(pos_)));
        }
        Raw(end, "section 26");
        break;
      case 27:
        // BodySize already took this length as the section size; here it is printed, then the rest
        // of the body raw.
        if (s.count && s.size >= 4) {
          Field(4, "body length " + std::to_string(U32(pos_)));
          Raw(end, "section 27");
        }
        break;
      default: Raw(end, "section " + std::to_string(n)); break;
    }
    // Resets the cursor to the body's end, so the next header is read at its own offset whatever
    // the decoder consumed.
    pos_ = end;
  }

  // Prints a section of NUL-terminated texts, one line per text when it fits.
  void Texts(int n, size_t end) {
    while (pos_ < end) {
      size_t stop = pos_;
      while (stop < end && b_[stop]) ++stop;
      // Name fields in element, attribute and entity records hold this same offset into the body,
      // so printing it lets readers match them against TextAt's lookups.
      size_t offset = pos_ - sections_[n]->body;
      std::string text = Quote(b_, pos_, stop);
      // The NUL is consumed with its text; a last text that runs to the section end without one is
      // flagged.
      if (stop < end)
        ++stop;
      else
        text += " (no final NUL)";
      // A text longer than 16 bytes with its NUL gets a comment line, then raw lines of 16.
      if (stop - pos_ > 16) {
        out_ << "# " << offset << ": " << text << "\n";
        Raw(stop, "text");
      } else {
        Field(stop - pos_, std::to_string(offset) + ": " + text);
      }
    }
  }

  void Elements(const Section& s) {
    // Each record is 2+2+4×(1+2)+1+2 = 19 bytes, plus 4 for the occurrence fields when ElementSize
    // is 23, matching count × ElementSize in BodySize.
    for (uint16_t id = 0; id < s.count; ++id) {
      out_ << "# element " << id << "\n";
      // Element names are offsets into section 3.
      Field(2, "NameOffset " + std::to_string(U16(pos_)) + " " + TextAt(3, U16(pos_)));
      Field(2, "Flags " + Hex(U16(pos_), 4));
      for (const char* what : {"Token", "Inclusion", "Exclusion", "Attribute"}) {
        Field(1, std::string(what) + "Count " + std::to_string(U8(pos_)));
        Field(2, std::string("First") + what + " " + std::to_string(U16(pos_)));
      }
      Field(1, "AuxFlags " + Hex(U8(pos_), 2));
      Field(2, "WorkSlot " + std::to_string(U16(pos_)));
      if (ElementSize() == 23) {
        Field(2, "OccurrenceCount " + std::to_string(U16(pos_)));
        Field(2, "FirstOccurrence " + std::to_string(U16(pos_)));
      }
    }
  }

  // Records of 9 bytes (2+1+1+2+1+2), matching count × 9 in BodySize. The name is looked up in
  // section 8, and the values and default in section 9.
  void Attributes(const Section& s) {
    for (uint16_t i = 0; i < s.count; ++i) {
      out_ << "# attribute " << i << "\n";
      Field(2, "NameOffset " + std::to_string(U16(pos_)) + " " + TextAt(8, U16(pos_)));
      Field(1, "not used");
      Field(1, "DeclaredKind " + std::to_string(U8(pos_)));
      Field(2, "ValuesOffset " + std::to_string(U16(pos_)) + " " + TextAt(9, U16(pos_)));
      Field(1, "DefaultKind " + std::to_string(U8(pos_)));
      Field(2, "DefaultOffset " + std::to_string(U16(pos_)) + " " + TextAt(9, U16(pos_)));
    }
  }

  void Entities(const Section& s) {
    for (uint16_t i = 0; i < s.count; ++i) {
      out_ << "# entity " << i << "\n";
      // Entity names are offsets into section 11.
      Field(2, "NameOffset " + std::to_string(U16(pos_)) + " " + TextAt(11, U16(pos_)));
      Field(1, "Kind " + std::to_string(U8(pos_)));
      Field(1, "not used");
      Field(2, "TextOffset " + std::to_string(U16(pos_)));
      // Pads from the 6 decoded bytes to EntitySize in 2-byte steps: 3 more fields for 12-byte
      // records, 4 for 14-byte ones.
      for (size_t k = 6; k < EntitySize(); k += 2) Field(2, "not used");
    }
  }

  // Held by reference, so the vector must outlive the Dumper.
  const std::vector<uint8_t>& b_;
  // Indexed by section number and filled by Locate before any printing.
  std::array<std::optional<Section>, 28> sections_;
  // Set when Locate stopped at a section that may end the file.
  bool ended_ = false;
  // Read cursor shared by all printers; only Field and DumpSection's reset move it.
  size_t pos_ = 0;
  std::ostringstream out_;
};

}  // namespace

// Each call builds a fresh Dumper, since its cursor and output serve a single run.
std::string DumpLgc(const std::vector<uint8_t>& bytes) { return Dumper(bytes).Run(); }

// Reads the bytes back out of annotated hex; the comment-only lines of a dump yield no bytes.
std::vector<uint8_t> ParseAnnotatedHex(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Everything from the first '#' on is dropped, so field comments never reach the word check.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      // Each word must be exactly two hex digits, such as ff or A0; 0xff or f throws, naming the
      // line counted from 1.
      if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
          !std::isxdigit(static_cast<unsigned char>(word[1])))
        throw DescriptionError("line " + std::to_string(number) + ": not a hex byte: " + word);
      bytes.push_back(uint8_t(std::stoul(word, nullptr, 16)));
    }
  }
  return bytes;
}

}  // namespace lgcbuild
