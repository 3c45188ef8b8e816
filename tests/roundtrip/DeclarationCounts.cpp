#include "DeclarationCounts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "BinaryInputStream.h"
#include "EventCodes.h"
#include "EventRecord.h"

namespace roundtrip {

std::string Describe(const DeclarationCounts& counts) {
  std::ostringstream text;
  text << "elements " << counts.elements << ", attribute lists " << counts.attributeLists
       << ", entities " << counts.entities << ", notations " << counts.notations;
  return text.str();
}

namespace {

// The codes of the binary event file that the DTD writer turns into no text.
constexpr std::uint16_t kUnwrittenCodes[] = {
    vx::EventCode::DoctypeExternalId,     vx::EventCode::DoctypePublicId,
    vx::EventCode::DoctypeSystemId,       vx::EventCode::ExternalSubsetStart,
    vx::EventCode::ExternalSubsetEnd,     vx::EventCode::ShortrefMapName,
    vx::EventCode::ShortrefMappingCount,  vx::EventCode::ShortrefDeclEnd,
    vx::EventCode::UsemapMapName,         vx::EventCode::UsemapElementName,
    vx::EventCode::UsemapDeclEnd,         vx::EventCode::UsemapMapOnly,
    vx::EventCode::ProcessingInstruction, vx::EventCode::EntityProcessingInstruction,
};

}  // namespace

EventFileSummary SummarizeEventFile(const std::string& path) {
  EventFileSummary summary;
  DeclarationCounts& counts = summary.counts;
  vx::BinaryInputStream input;
  if (input.Open(path.c_str()) != 1) {
    summary.error = "cannot open " + path;
    return summary;
  }
  for (long number = 1;; ++number) {
    vx::EventRecord record{};
    record.Code = vx::EventCode::ReadRecord;
    record.ArgCount = 2;
    record.Args[1] = 1;
    if (input.Read(&record) != 1) {
      summary.error = "cannot read " + path;
      break;
    }
    const auto code = record.Code;
    if (code == vx::EventCode::EndOfData) break;
    if (code == vx::EventCode::FatalErrorMessage) {
      for (const auto* text = reinterpret_cast<const char16_t*>(record.Args[0]); text != nullptr && *text != 0; ++text)
        summary.error.push_back(static_cast<char>(*text));
      break;
    }
    if (code == vx::EventCode::ElementDeclStart) ++counts.elements;
    if (code == vx::EventCode::AttlistDeclStart) ++counts.attributeLists;
    if (code == vx::EventCode::GeneralEntityDeclStart || code == vx::EventCode::ParameterEntityDeclStart ||
        code == vx::EventCode::DefaultEntityDeclStart)
      ++counts.entities;
    if (code == vx::EventCode::NotationDeclStart) ++counts.notations;
    if (std::find(std::begin(kUnwrittenCodes), std::end(kUnwrittenCodes), code) != std::end(kUnwrittenCodes))
      summary.unwrittenRecords.push_back(number);
  }
  input.Close();
  return summary;
}

namespace {

// A scanner over DTD text, markup by markup.
class DeclarationScanner {
 public:
  explicit DeclarationScanner(std::string_view text) : text_(text) {}

  DeclarationCounts Count() {
    while (at_ < text_.size()) {
      if (Starts("<!--") || Starts("<!>")) {
        at_ += 2;
        SkipDeclarationBody();
      } else if (Starts("<![")) {
        at_ += 3;
        MarkedSection();
      } else if (Starts("<!") && at_ + 2 < text_.size() && std::isalpha(Byte(at_ + 2))) {
        at_ += 2;
        Declaration();
      } else {
        ++at_;
      }
    }
    return counts_;
  }

 private:
  unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(text_[at]); }
  bool Starts(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(Byte(at_))) ++at_;
  }

  std::string Word() {
    std::string word;
    while (at_ < text_.size() && !std::isspace(Byte(at_)) && std::string_view("\"'[]>").find(text_[at_]) == std::string_view::npos) {
      word.push_back(static_cast<char>(std::toupper(Byte(at_))));
      ++at_;
    }
    return word;
  }

  // A literal from its opening quote; returns its text.
  std::string Literal() {
    const char quote = text_[at_++];
    const std::size_t end = text_.find(quote, at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string literal(text_.substr(at_, stop - at_));
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    return literal;
  }

  void SkipComment() {
    const std::size_t end = text_.find("--", at_ + 2);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
  }

  // Up to and past the closing ">", over literals and comments; stops at
  // "[" (left unread) when `openSubset`. Returns the words and literals
  // in order, literals marked by a leading quote.
  std::vector<std::string> Body(bool openSubset = false) {
    std::vector<std::string> tokens;
    while (at_ < text_.size()) {
      SkipSpace();
      if (at_ >= text_.size()) break;
      const char c = text_[at_];
      if (c == '>') {
        ++at_;
        break;
      }
      if (c == '[' && openSubset) break;
      if (c == '"' || c == '\'') {
        tokens.push_back("\"" + Literal());
      } else if (Starts("--")) {
        SkipComment();
      } else if (c == '[' || c == ']') {
        ++at_;
      } else {
        const std::string word = Word();
        if (word.empty()) ++at_;
        else tokens.push_back(word);
      }
    }
    return tokens;
  }

  void SkipDeclarationBody() { Body(); }

  void Declaration() {
    const std::string keyword = Word();
    std::vector<std::string> tokens = Body(keyword == "DOCTYPE");
    if (keyword == "DOCTYPE" && at_ < text_.size() && text_[at_] == '[') ++at_;
    if (keyword == "ELEMENT") ++counts_.elements;
    if (keyword == "ATTLIST") ++counts_.attributeLists;
    if (keyword == "NOTATION") ++counts_.notations;
    if (keyword == "ENTITY") {
      ++counts_.entities;
      // % name "literal": the text a later status keyword may stand for.
      if (tokens.size() >= 3 && tokens[0] == "%" && tokens[2].starts_with("\""))
        parameterTexts_.emplace(tokens[1], tokens[2].substr(1));
    }
  }

  // After "<![": its status keywords, then the section as they decide.
  void MarkedSection() {
    std::string status;
    while (at_ < text_.size() && text_[at_] != '[') {
      SkipSpace();
      if (Starts("--")) {
        SkipComment();
        continue;
      }
      std::string word = Word();
      if (word.starts_with("%")) {
        word = word.substr(1);
        if (word.ends_with(";")) word.pop_back();
        const auto text = parameterTexts_.find(word);
        if (text != parameterTexts_.end()) word = text->second;
      }
      for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      status += " " + word;
      if (word.empty() && at_ < text_.size() && text_[at_] != '[') ++at_;
    }
    if (at_ < text_.size()) ++at_;
    if (status.find("IGNORE") != std::string::npos) {
      SkipSection(true);
    } else if (status.find("CDATA") != std::string::npos) {
      SkipSection(false);
    }
    // An included section's text is scanned on; its "]]>" is passed over.
  }

  // To the section's "]]>", counting nested sections when `nested`.
  void SkipSection(bool nested) {
    int depth = 1;
    while (at_ < text_.size() && depth > 0) {
      if (nested && Starts("<![")) {
        ++depth;
        at_ += 3;
      } else if (Starts("]]>")) {
        --depth;
        at_ += 3;
      } else {
        ++at_;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  DeclarationCounts counts_;
  std::map<std::string, std::string> parameterTexts_;  // names folded
};

}  // namespace

DeclarationCounts CountDeclarationText(std::string_view text) { return DeclarationScanner(text).Count(); }

}  // namespace roundtrip
