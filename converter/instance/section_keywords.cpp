#include "converter/instance/section_keywords.h"

#include <string_view>

#include "converter/instance/scanner_input.h"
#include "converter/io/document_input.h"
#include "converter/prolog/parameter_entities.h"

namespace sg2prs {

SectionKeywordReader::SectionKeywordReader() : source_(CurrentInputSource()) {}

Status SectionKeywordReader::ReadByte(std::uint8_t& byte) {
  for (;;) {
    const Status status = ReadSourceByte(byte);
    if (status != kEndOfSource) return status;
    // The declaration's own source may not end inside it.
    if (CurrentInputSource() <= source_) return kMarkupSyntax;
    PopInput();
  }
}

Status SectionKeywordReader::SkipComment() {
  // A comment lies within one source.
  std::uint8_t byte;
  if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
  if (byte != '-') return kMarkupSyntax;
  for (bool dash = false;;) {
    if (const Status status = ReadMarkupByte(byte); status != kOk) return status;
    if (byte == '-' && dash) return kOk;
    dash = byte == '-';
  }
}

Status SectionKeywordReader::EnterReference() {
  char name[kMaxNameLength + 1];
  if (const Status status = ReadName(name); status != kOk) return status;
  // The reference's end: a ";" is taken, any other byte stays.
  std::uint8_t byte;
  if (ReadSourceByte(byte) == kOk && byte != ';') UnreadInputByte();
  std::string_view text;
  if (!FindParameterEntityText(name, text) || text.empty()) return kOk;
  // A text that refers to itself stops at the cap on memory sources (1).
  return PushMemoryInput(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
}

Status SectionKeywordReader::Next(SectionToken& token, char* name) {
  for (;;) {
    std::uint8_t byte;
    if (const Status status = ReadByte(byte); status != kOk) return status;
    if (IsWhiteSpace(byte)) continue;
    if (byte == '-') {
      if (const Status status = SkipComment(); status != kOk) return status;
      continue;
    }
    if (byte == '%') {
      if (const Status status = EnterReference(); status != kOk) return status;
      continue;
    }
    if (byte == '[') {
      // The content begins in the declaration's own source.
      if (CurrentInputSource() != source_) return kMarkupSyntax;
      token = SectionToken::Open;
      return kOk;
    }
    if (!IsNameStart(byte)) return kMarkupSyntax;
    UnreadInputByte();
    token = SectionToken::Keyword;
    return ReadName(name);
  }
}

}  // namespace sg2prs
