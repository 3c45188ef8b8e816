/*
 * Splits an SGML document around its document type declaration and splices a written DTD in its
 * place. SplitDoctype finds a caseless "<!DOCTYPE" and reads the name. It then skips the external
 * identifier, stepping over quoted literals and comments. It walks the internal subset while
 * tracking marked sections and declarations, so that only a bare "]" ends the subset.
 * WithWrittenDtd puts that subset just after the written DTD's "[" and renames the DTD with the
 * document's own name. It then joins the document's surrounding text, which WithCrlf gives CR LF
 * line ends.
 */
#include "DoctypeSplice.h"

#include <cctype>

namespace roundtrip {

namespace {

bool StartsCaseless(std::string_view text, std::size_t at, std::string_view word) {
  // The size check comes first, so a position near the end never reads past the text. Only the
  // text side is folded, so the word passed in must already be upper case.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

// The position after the quoted literal or "--" comment at `at`, or npos.
std::size_t PastDelimited(std::string_view text, std::size_t at, std::string_view close) {
  // The search starts after the opening delimiter, so the opener is not taken as the close. For
  // "--x--" at 0, the search starts at 2, finds 3 and returns 5.
  const std::size_t end = text.find(close, at + close.size());
  return end == std::string_view::npos ? end : end + close.size();
}

}  // namespace

std::string WithCrlf(std::string_view text) {
  std::string crlf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An LF that already follows a CR is left alone, so CR LF text passes through unchanged and a
    // second pass changes nothing.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf.push_back('\r');
    crlf.push_back(text[i]);
  }
  return crlf;
}

std::optional<DoctypeParts> SplitDoctype(std::string_view document) {
  std::size_t start = 0;
  // A "<!" that is not followed by DOCTYPE, such as a comment, is stepped over by two characters
  // and the search resumes.
  while ((start = document.find("<!", start)) != std::string_view::npos &&
         !StartsCaseless(document, start + 2, "DOCTYPE"))
    start += 2;
  if (start == std::string_view::npos) return std::nullopt;

  DoctypeParts parts;
  parts.before = document.substr(0, start);
  // Nine is the length of "<!DOCTYPE".
  std::size_t at = start + 9;
  while (at < document.size() && std::isspace(static_cast<unsigned char>(document[at]))) ++at;
  const std::size_t nameStart = at;
  while (at < document.size() && !std::isspace(static_cast<unsigned char>(document[at])) && document[at] != '[' &&
         document[at] != '>')
    ++at;
  parts.name = document.substr(nameStart, at - nameStart);
  // The name and the external identifier, up to "[" or ">".
  while (at < document.size() && document[at] != '[' && document[at] != '>') {
    const char c = document[at];
    // A literal or comment may hold "[" or ">", so it is skipped whole. An unclosed one yields
    // npos, and then no parts are returned.
    if (c == '"' || c == '\'')
      at = PastDelimited(document, at, std::string_view(&c, 1));
    else if (document.substr(at, 2) == "--")
      at = PastDelimited(document, at, "--");
    else
      ++at;
    if (at == std::string_view::npos) return std::nullopt;
  }
  if (at >= document.size()) return std::nullopt;
  if (document[at] == '[') {
    const std::size_t subsetStart = ++at;
    int sections = 0;  // open marked sections, whose "]]>" is not the end
    bool inDeclaration = false;
    while (at < document.size()) {
      if (document.substr(at, 4) == "<!--") {
        at = PastDelimited(document, at + 2, "-->");
      } else if (document.substr(at, 3) == "<![") {
        ++sections;
        at += 3;
      } else if (sections > 0 && document.substr(at, 3) == "]]>") {
        --sections;
        at += 3;
      } else if (document.substr(at, 2) == "<!") {
        inDeclaration = true;
        at += 2;
      } else if (inDeclaration && (document[at] == '"' || document[at] == '\'')) {
        at = PastDelimited(document, at, std::string_view(&document[at], 1));
      } else if (inDeclaration && document.substr(at, 2) == "--") {
        at = PastDelimited(document, at, "--");
      } else if (inDeclaration && document[at] == '>') {
        inDeclaration = false;
        ++at;
      } else if (!inDeclaration && document[at] == ']') {
        break;
      } else {
        ++at;
      }
      if (at == std::string_view::npos) return std::nullopt;
    }
    if (at >= document.size()) return std::nullopt;
    parts.internalSubset = document.substr(subsetStart, at - subsetStart);
    ++at;
    while (at < document.size() && document[at] != '>') ++at;
    if (at >= document.size()) return std::nullopt;
  }
  // Without a subset, at is already on ">". In both cases the text after the declaration starts
  // just beyond that character.
  parts.after = document.substr(at + 1);
  return parts;
}

std::string WithWrittenDtd(const DoctypeParts& document, std::string_view writtenDtd) {
  std::string dtd(writtenDtd);
  const std::size_t open = dtd.find('[');
  // The document's subset goes right after "[", ahead of the written declarations, so its
  // declarations come first.
  if (open != std::string::npos) dtd.insert(open + 1, WithCrlf(document.internalSubset));
  // "<!DOCTYPE " and the written name, up to the blank before "[".
  const std::size_t nameStart = dtd.find_first_not_of(' ', 9);
  const std::size_t nameEnd = dtd.find_first_of(" [", nameStart);
  if (nameStart != std::string::npos && nameEnd != std::string::npos)
    dtd.replace(nameStart, nameEnd - nameStart, document.name);
  // The written DTD ends its last line; the document's own text after its
  // declaration starts where that declaration's ">" stood.
  while (!dtd.empty() && (dtd.back() == '\n' || dtd.back() == '\r')) dtd.pop_back();
  // Only the document's own text is converted here. The subset was converted when it was inserted,
  // and the rest of the DTD already has the writer's line ends.
  return WithCrlf(document.before) + dtd + WithCrlf(document.after);
}

}  // namespace roundtrip
