// The attributes of a start tag, gathered into the tag attribute list of the
// scan: each as its name and its value, both NUL-terminated, the list
// ended by one more NUL, 2049 bytes at most. A list that would not fit fails
// the whole tag (39).
#include <string>
#include <string_view>

#include "converter/instance/instance_state.h"
#include "converter/instance/scanner.h"
#include "converter/instance/scanner_input.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/case_fold.h"
#include "converter/io/document_input.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "platform/string_resources.h"

namespace sg2prs {

namespace {

constexpr std::uint8_t kNameTokenGroup = 0;
constexpr std::uint8_t kConrefDefault = 1;
constexpr std::uint32_t kUnknownNameText = 100;  // "UNKNOWN-"
constexpr std::size_t kMaxUnknownPrefix = 30;

// Appends to the list, always keeping room for its final NUL.
bool Append(std::uint8_t byte) {
  if (CurrentScan.AttributeLength + 1u >= kAttributeBufferSize) return false;
  CurrentScan.AttributeBuffer[CurrentScan.AttributeLength++] = byte;
  return true;
}

bool AppendText(std::string_view text) {
  for (const char c : text)
    if (!Append(static_cast<std::uint8_t>(c))) return false;
  return Append(0);
}

// The element's attribute whose name-token group holds the token; -1 when
// none does.
std::int32_t FindNameTokenAttribute(std::string_view token) {
  const std::span<const LgcAttributeRecord> attributes = ElementAttributes(CurrentScan.TagId);
  if (attributes.empty()) return -1;
  const std::int32_t first = LgcElement(CurrentScan.TagId)->FirstAttribute;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (attributes[i].DeclaredKind != kNameTokenGroup) continue;
    std::string_view values = AttributeValues(static_cast<std::uint16_t>(first + i));
    while (!values.empty()) {
      const std::size_t blank = values.find(' ');
      if (EqualNoCase(values.substr(0, blank), token)) return first + static_cast<std::int32_t>(i);
      values = blank == std::string_view::npos ? std::string_view() : values.substr(blank + 1);
    }
  }
  return -1;
}

// "UNKNOWN-0", "UNKNOWN-1", ... within one start tag.
std::string MakeUnknownName(std::uint32_t counter) {
  return std::string(platform::LoadText(kUnknownNameText).substr(0, kMaxUnknownPrefix)) + std::to_string(counter);
}

// Appends the value: quoted (a record end becomes one space, TAB a space, NUL
// is dropped), or the run of name characters that follows.
Status ReadAttributeValue() {
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte == '"' || byte == '\'') {
    const std::uint8_t quote = byte;
    for (;;) {
      if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
      if (byte == quote) break;
      if (byte == 0) continue;
      if (byte == '\r' || byte == '\n') {
        std::uint8_t next;
        if (const Status status = ReadMarkupByte(next); status != kOk) return status;
        if (!((next == '\r' || next == '\n') && next != byte)) UnreadInputByte();
        byte = ' ';
      } else if (byte == '\t') {
        byte = ' ';
      }
      if (!Append(byte)) return kMarkupSyntax;
    }
  } else {
    UnreadInputByte();
    while (ReadSourceByte(byte) == kOk) {
      if (!IsNameChar(byte)) {
        UnreadInputByte();
        break;
      }
      if (!Append(byte)) return kMarkupSyntax;
    }
  }
  return Append(0) ? kOk : kMarkupSyntax;
}

// One attribute after its name: "name=value", or a bare name token whose
// attribute is found from the token. 0 or a failure of the tag.
Status ReadAttribute(const char* name, const InputMark& start, std::uint32_t& unknownCounter) {
  SkipWhiteSpace();
  std::uint8_t byte = 0;
  const bool assigned = ReadSourceByte(byte) == kOk && byte == '=';
  std::int32_t attribute;
  std::string stored;
  if (assigned) {
    attribute = FindAttributeIndex(name, CurrentScan.TagId);
    stored = name;
    SkipWhiteSpace();
  } else {
    // The name was the value: read it again as such.
    SeekInputMark(start);
    attribute = FindNameTokenAttribute(name);
    stored = attribute >= 0 ? std::string(AttributeName(static_cast<std::uint16_t>(attribute)))
                            : MakeUnknownName(unknownCounter++);
  }
  if (attribute >= 0 &&
      static_cast<const LgcAttributeRecord*>(LgcSections[kLgcAttributes].Data)[attribute].DefaultKind == kConrefDefault)
    Instance.ConrefSeen = true;
  if (!AppendText(stored)) return kMarkupSyntax;
  return ReadAttributeValue();
}

}  // namespace

void EmptyAttributeList() {
  CurrentScan.AttributeBuffer[0] = 0;
  CurrentScan.AttributeLength = 1;
  CurrentScan.AttributeCount = 0;
  CurrentScan.NextAttribute = CurrentScan.AttributeBuffer;
}

Status ReadAttributes() {
  CurrentScan.AttributeBuffer[0] = 0;
  CurrentScan.AttributeLength = 0;
  CurrentScan.AttributeCount = 0;
  std::uint32_t unknownCounter = 0;
  for (;;) {
    const InputMark start = MarkInput();
    CurrentScan.NextAttribute = CurrentScan.AttributeBuffer + CurrentScan.AttributeLength;
    if (!NameFollows()) break;
    char name[kMaxNameLength + 1];
    if (const Status status = ReadName(name); status != kOk) return status;
    if (const Status status = ReadAttribute(name, start, unknownCounter); status != kOk) return status;
    ++CurrentScan.AttributeCount;
    SkipWhiteSpace();
  }
  CurrentScan.AttributeBuffer[CurrentScan.AttributeLength++] = 0;
  CurrentScan.NextAttribute = CurrentScan.AttributeBuffer;
  return kOk;
}

}  // namespace sg2prs
