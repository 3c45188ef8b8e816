/*
 * Writes each kind of declaration through a DeclarationText bound to the caller's output and to
 * the shared lineStart member, so that line wrapping carries on across calls and each Write* call
 * stays all or nothing. Element and parameter declarations recurse through PutNode over the
 * ContentNode tree, choosing parentheses and connectors from each node's kind and its parent.
 * Attribute, entity, notation and comment declarations are built from their records. QuoteLiteral
 * and PutIdentifier delimit values, and MeasureCommentText measures a comment before
 * PutCommentText writes it, so the measured width matches what is written.
 */
#include "DtdTextWriter.h"

#include <optional>

#include "UnitScan.h"

namespace vx::dtd {
namespace {

// The run points at the text's units, so the text must outlive every scan made over it.
UnitRun RunOf(const TextString& text) { return {text.Data(), text.Length()}; }

// The assumed columns a declaration's comment block starts from.
constexpr std::int32_t kDeclarationCommentColumn = 40;
// These columns are not measured from the output: PutCommentBlock adds each comment's width to
// them. A 20-unit comment line has width 24 with its frame, so it fits behind column 40 (64) but
// wraps behind column 60 (84).
constexpr std::int32_t kEntityCommentColumn = 60;
constexpr std::int32_t kDefinitionCommentColumn = 60;
constexpr std::int32_t kCommentDeclColumn = 2;
// The column a wrapped comment block continues in: behind the indent.
constexpr std::int32_t kIndentColumn = 15;
// "--<Title>" and "--" around a title, "--" twice around a line.
constexpr std::uint16_t kTitleFrame = 9 + 2;
// Added to a measured comment width to get the width PutCommentBlock tests against kLineWidth.
constexpr std::uint16_t kLineFrame = 2 + 2;
// Room kept behind a default value before the comment of its definition.
constexpr std::uint32_t kDefaultValueRoom = 20;

// The keyword's length in units, used for the wrap tests below.
std::uint32_t Width(Keyword keyword) { return static_cast<std::uint32_t>(kKeywords[keyword].size()); }

// A node whose parent passes this is the top of a content model, where PutNode puts a lone name,
// or a name with an indicator, in parentheses.
bool IsDeclaration(const ContentNode* node) { return node != nullptr && node->Kind() == ContentKind::kElementDecl; }

// The keyword written for a content token, or kUnknownToken.
Keyword TokenKeyword(ContentKind kind) {
  switch (kind) {
    case ContentKind::kCdata: return kCdataKeyword;
    case ContentKind::kPcdata: return kPcdataContent;
    case ContentKind::kEmpty: return kEmptyContent;
    case ContentKind::kRcdata: return kRcdataContent;
    case ContentKind::kAny: return kAnyContent;
    default: return kUnknownToken;
  }
}

// The tokens joined by single blanks, appended to `joined`; false past the cap.
bool JoinWithBlanks(const StringList& tokens, OwnedString& joined) {
  const OwnedString blank(nullptr, kKeywords[kSpace].data(), static_cast<std::uint16_t>(kKeywords[kSpace].size()));
  // Counting starts from what `joined` already holds, so the check also holds for a non-empty
  // string. An Append cut short at the cap leaves `joined` shorter than `expected`: tokens "a" and
  // "bc" with a one-unit blank expect 4 units, and any fewer return false.
  std::uint32_t expected = joined.Length();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i != 0) {
      joined.Append(blank);
      expected += blank.Length();
    }
    joined.Append(*tokens[i]);
    expected += tokens[i]->Length();
  }
  return joined.Length() == expected;
}

// The keywords of the external entity types 1 to 4.
constexpr Keyword kExternalTypeKeywords[] = {kCdataKeyword, kSdataKeyword, kNdataKeyword, kSubdocKeyword};

}  // namespace

// Both quote characters are found in one scan each before anything is written. The result is built
// in a separate string and assigned only on success, which is why a failure leaves `literal` as it
// was. With a one-unit quote keyword, `a"b` becomes `'a"b'`, and `a"b'c` becomes `"a&#34;b'c"`.
bool DtdTextWriter::QuoteLiteral(OwnedString& literal, bool references) const {
  const UnitRun run = RunOf(literal);
  const bool hasQuote = FindIn(services_.quoteMatcher, services_.atomMetric, run) < run.length;
  const bool hasApostrophe = FindIn(services_.apostropheMatcher, services_.atomMetric, run) < run.length;
  const Keyword delimiter = hasQuote && !hasApostrophe ? kApostrophe : kQuote;

  OwnedString quoted;
  // The quoted literal is built apart from the real output, so its pieces must not move the
  // writer's shared lineStart.
  std::uint16_t unusedLineStart = 0;
  DeclarationText text(quoted, unusedLineStart);
  text.Put(delimiter);
  std::uint16_t plain = 0;  // start of the units not yet written
  std::uint16_t at = 0;
  // Units from `plain` to `at` need no change; they are flushed in one PutUnits call only when a
  // replacement is reached, and once more after the loop.
  while (at < run.length) {
    const char16_t unit = run.units[at];
    std::uint16_t replaced = 0;
    // Double quotes are replaced only when both quote characters occur; otherwise the delimiter
    // chosen above differs from every quote inside.
    if (hasQuote && hasApostrophe) replaced = MatchAt(services_.quoteMatcher, run.From(at));
    // The output keeps only the low byte of a unit, and the reader resolves
    // references and entity references inside literals: each of these is
    // written as a reference to itself.
    const bool escaped = replaced == 0 && ((unit == u'&' && !references) || unit == u'%' || unit > 0xFF);
    if (replaced == 0 && !escaped) {
      ++at;
      continue;
    }
    text.PutUnits(run.units + plain, at - plain);
    if (replaced != 0) {
      text.PutReference(u'"');
      // The match length comes from MatchAt, so a quote matched as several units is skipped whole.
      at = static_cast<std::uint16_t>(at + replaced);
    } else {
      text.PutReference(unit);
      ++at;
    }
    plain = at;
  }
  // When nothing was replaced, this single call writes the whole run.
  text.PutUnits(run.units + plain, at - plain);
  text.Put(delimiter);
  // Finish returns 0 after any failed piece; `quoted` is then dropped and `literal` is untouched.
  if (text.Finish() == 0) return false;
  literal.Assign(quoted);
  // The assignment can be cut short at the cap; a length mismatch reports that.
  return literal.Length() == quoted.Length();
}

// The width starts at the full length: each "--" pair subtracts its length, and a lone hyphen at
// the end adds one for the blank PutCommentText puts after it. "a--b-" (5 units) measures 3 after
// the pair, then 4 for the trailing hyphen, matching the written "ab- ". "---" measures 2, written
// as "- ".
CommentWidth DtdTextWriter::MeasureCommentText(const TextString& text) const {
  const UnitRun run = RunOf(text);
  CommentWidth measured{run.length};
  std::uint16_t at = 0;
  for (;;) {
    // FindIn gives an offset from `at`; a position at or past the end means no hyphen is left.
    at = static_cast<std::uint16_t>(at + FindIn(services_.hyphenMatcher, services_.atomMetric, run.From(at)));
    if (at >= run.length) break;
    // The pair is tested first, so "--" is removed whole instead of being read as two single
    // hyphens.
    const std::uint16_t pair = MatchAt(services_.commentDelimiterMatcher, run.From(at));
    if (pair != 0) {
      measured.width = static_cast<std::uint16_t>(measured.width - pair);
      measured.hasDoubleHyphen = true;
      at = static_cast<std::uint16_t>(at + pair);
      continue;
    }
    const std::uint16_t hyphen = MatchAt(services_.hyphenMatcher, run.From(at));
    // Only a single hyphen at the very end is counted, since the closing "--" written right after
    // it would join it.
    if (at + hyphen >= run.length) {
      ++measured.width;
      measured.endsWithHyphen = true;
      break;
    }
    at = static_cast<std::uint16_t>(at + hyphen);
  }
  return measured;
}

// Without pairs, the body is written in one piece. With pairs, the text between hyphens is copied
// as it stands, single hyphens are kept, and each pair is skipped. The pairs are matched the same
// way MeasureCommentText matched them, so the written width matches `measured`.
void DtdTextWriter::PutCommentText(DeclarationText& text, const TextString& body, const CommentWidth& measured) {
  const UnitRun run = RunOf(body);
  if (!measured.hasDoubleHyphen) {
    text.PutUnits(run.units, run.length);
  } else {
    // Every "--" pair from the left is dropped; every other unit is kept.
    std::uint16_t at = 0;
    while (at < run.length) {
      const auto found =
          static_cast<std::uint16_t>(at + FindIn(services_.hyphenMatcher, services_.atomMetric, run.From(at)));
      text.PutUnits(run.units + at, found - at);
      if (found >= run.length) break;
      const std::uint16_t pair = MatchAt(services_.commentDelimiterMatcher, run.From(found));
      const std::uint16_t hyphen = MatchAt(services_.hyphenMatcher, run.From(found));
      if (pair == 0) text.PutUnits(run.units + found, hyphen);
      at = static_cast<std::uint16_t>(found + (pair != 0 ? pair : hyphen));
    }
  }
  // This blank is the extra unit MeasureCommentText counted for a trailing hyphen.
  if (measured.endsWithHyphen) text.Put(kSpace);
}

// Writes through the shared lineStart, so the columns carry on from the previous writer call; a
// null output gives 0.
std::uint16_t DtdTextWriter::WriteCommentText(TextString* output, const TextString& text,
                                              const CommentWidth& measured) {
  if (output == nullptr) return 0;
  DeclarationText out(*output, lineStart);
  PutCommentText(out, text, measured);
  return out.Finish();
}

// `column` is an assumed position that only this function updates; the output's real column is
// never read. In run-on mode, a title of 25 units has width 36 with its frame; from column 40 it
// reaches 76, so it moves to a new line at column 15 and ends at 51. A later 20-unit line needs
// 51+1+24=76 and wraps too.
void DtdTextWriter::PutCommentBlock(DeclarationText& text, const TextString& title, const StringList& lines,
                                    std::int32_t column, bool oneLineEach) {
  // Records whether any comment moved to a new line, which decides the final NewLine below.
  bool wrapped = false;
  const auto putComment = [&](Keyword open, const TextString& body, std::uint16_t frame) {
    const CommentWidth measured = MeasureCommentText(body);
    const std::int32_t width = measured.width + frame;
    if (!oneLineEach) {
      if (column + width > static_cast<std::int32_t>(kLineWidth)) {
        text.NewLine();
        // After NewLine, the line holds only the indent.
        column = kIndentColumn;
        wrapped = true;
      } else {
        text.Put(kBlank);
        column += 1;
      }
    }
    text.Put(open);
    PutCommentText(text, body, measured);
    text.Put(kCommentDelimiter);
    // In one-line-each mode no wrap test or leading blank is made; each comment ends with its own
    // CRLF instead.
    if (oneLineEach) {
      text.Put(kLineEnd);
      column += 2;
    }
    column += width;
  };
  // An empty title is left out; the lines follow in their list order.
  if (title.Length() != 0) putComment(kTitleOpen, title, kTitleFrame);
  for (const auto& line : lines) putComment(kCommentDelimiter, *line, kLineFrame);
  // Once any comment has wrapped, what follows, such as the declaration close, starts on a fresh
  // indented line.
  if (wrapped) text.NewLine();
}

std::uint16_t DtdTextWriter::WriteCommentBlock(TextString* output, const TextString& title, const StringList& lines,
                                               std::int32_t column, bool oneLineEach) {
  if (output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  PutCommentBlock(text, title, lines, column, oneLineEach);
  return text.Finish();
}

// The second CRLF leaves an empty line between declarations.
void DtdTextWriter::PutDeclarationEnd(DeclarationText& text) {
  text.Put(kDeclarationClose);
  text.Put(kLineEnd);
  text.Put(kLineEnd);
}

// One name is written bare; two or more go in parentheses, joined by kSeqConnector. Each name is
// wrap-tested by its own length, while the connectors are not.
void DtdTextWriter::PutNameGroup(DeclarationText& text, const StringList& names) {
  const bool group = names.size() > 1;
  if (group) text.Put(kGroupOpen);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) text.Put(kSeqConnector);
    text.Wrap(names[i]->Length());
    text.Put(*names[i]);
  }
  if (group) text.Put(kGroupClose);
}

// Declarations and indicator nodes pass no separator, so their children are written back to back.
void DtdTextWriter::PutChildren(DeclarationText& text, const ContentNode& node, std::optional<Keyword> separator) {
  bool first = true;
  for (const auto& child : node.Children()) {
    if (!first && separator) text.Put(*separator);
    first = false;
    PutNode(text, *child);
  }
}

// A name list that is empty never reaches here from PutNode, because the element case fails first.
void DtdTextWriter::PutDeclarationNames(DeclarationText& text, const ContentNode& node) {
  if (node.names.size() == 1) {
    text.Put(*node.names.front());
  } else {
    PutNameGroup(text, node.names);
  }
}

// Returning on failure stops the whole recursion after the first failed piece; Finish then rewinds
// the output.
void DtdTextWriter::PutNode(DeclarationText& text, const ContentNode& node) {
  if (text.Failed()) return;
  const bool inDeclaration = IsDeclaration(node.Parent());
  switch (node.Kind()) {
    case ContentKind::kElementDecl:
      if (node.names.empty()) return text.Fail();
      if (node.minimization && *node.minimization > 3) return text.Fail();
      // Starting the line here makes the wrap tests count columns from the declaration's opening.
      text.StartLine();
      text.Put(kElementOpen);
      PutDeclarationNames(text, node);
      text.Put(kTwoBlanks);
      // Since values above 3 failed above, this keyword index stays within kMinimizationBase to
      // kMinimizationBase+3.
      if (node.minimization) text.Put(static_cast<Keyword>(kMinimizationBase + *node.minimization));
      PutChildren(text, node, std::nullopt);
      PutComments(text, node.comments, kDeclarationCommentColumn);
      PutDeclarationEnd(text);
      // The declaration ended with CRLFs, so the next writer's columns start from here.
      text.StartLine();
      return;
    case ContentKind::kParameterDecl: {
      // A name group cannot be a parameter entity's name.
      if (node.names.size() != 1) return text.Fail();
      OwnedString name(*node.names.front());
      // kPercent and a space are written before the name, so a prefix matched by percentMatcher is
      // removed to avoid writing it twice.
      name.StripPrefix(services_.percentMatcher);
      text.StartLine();
      text.Put(kEntityOpen);
      text.Put(kPercent);
      text.Put(kSpace);
      text.Put(name);
      text.Put(kTwoBlanks);
      text.Put(kQuote);
      PutChildren(text, node, std::nullopt);
      text.Put(kQuote);
      PutComments(text, node.comments, kDeclarationCommentColumn);
      PutDeclarationEnd(text);
      text.StartLine();
      return;
    }
    case ContentKind::kSeqGroup:
    case ContentKind::kOrGroup:
    case ContentKind::kAndGroup: {
      // The group's children are joined by the connector chosen for its kind.
      const Keyword connector = node.Kind() == ContentKind::kSeqGroup  ? kSeqConnector
                                : node.Kind() == ContentKind::kOrGroup ? kOrConnector
                                                                       : kAndConnector;
      text.Put(kGroupOpen);
      PutChildren(text, node, connector);
      text.Put(kGroupClose);
      return;
    }
    case ContentKind::kExclusionGroup:
    case ContentKind::kInclusionGroup:
      // The keyword comes before the group, whose members are joined by kSeqConnector.
      text.Put(node.Kind() == ContentKind::kExclusionGroup ? kExclusionOpen : kInclusionOpen);
      text.Put(kGroupOpen);
      PutChildren(text, node, kSeqConnector);
      text.Put(kGroupClose);
      return;
    case ContentKind::kPlus:
    case ContentKind::kStar:
    case ContentKind::kOpt: {
      const Keyword indicator = node.Kind() == ContentKind::kPlus   ? kPlusIndicator
                                : node.Kind() == ContentKind::kStar ? kStarIndicator
                                                                    : kOptIndicator;
      // A model of one name with an indicator still needs its parentheses.
      const bool onlyChild = node.Children().size() == 1;
      // `childKind` is read only together with `onlyChild`, so its fallback value never decides
      // anything.
      const ContentKind childKind = onlyChild ? node.Children().front()->Kind() : ContentKind::kName;
      const bool enclose = inDeclaration && onlyChild && childKind == ContentKind::kName;
      // A group of one member sends no group event, so its indicator lands
      // on a member that may have one of its own: "(b*)*" must not become
      // "b**", which no parser reads.
      const bool indicated = onlyChild && (childKind == ContentKind::kPlus || childKind == ContentKind::kStar ||
                                           childKind == ContentKind::kOpt);
      // Traces: a declaration's "a+" is written "(" then "a" then "+" then ")", because the name's
      // parent is not the declaration. "(b*)*" is written "(" then "b*" then ")" then "*". Any
      // other single child, such as a group, brings its own parentheses.
      if (enclose || indicated) text.Put(kGroupOpen);
      PutChildren(text, node, std::nullopt);
      if (indicated) text.Put(kGroupClose);
      text.Put(indicator);
      if (enclose) text.Put(kGroupClose);
      return;
    }
    case ContentKind::kName:
      // Only the name's length is tested, not the parentheses around it.
      text.Wrap(node.name.Length());
      // A name that is a declaration's whole content model is written in parentheses, as "(a)".
      if (inDeclaration) text.Put(kGroupOpen);
      text.Put(node.name);
      if (inDeclaration) text.Put(kGroupClose);
      return;
    case ContentKind::kParameterRef:
      text.Wrap(node.name.Length() + 3u);
      text.Put(kGroupOpen);
      text.Put(node.name);
      text.Put(kReferenceClose);
      text.Put(kGroupClose);
      return;
    default: {
      // Content keywords; anything else is written as an unknown token
      // without its children.
      const Keyword keyword = TokenKeyword(node.Kind());
      // Unknown kinds write kUnknownToken, and their children are never visited.
      text.Wrap(Width(keyword));
      text.Put(keyword);
      return;
    }
  }
}

// The root node decides the declaration: an element or parameter declaration node writes a whole
// declaration, and any other kind writes only its own piece.
std::uint16_t DtdTextWriter::WriteElementDecl(const ContentNode* node, TextString* output) {
  if (node == nullptr || output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  PutNode(text, *node);
  return text.Finish();
}

// QuoteLiteral works in place, so it gets a copy; a copy of a different length was cut at the cap.
// The wrap test uses the quoted length, delimiters and references included.
void DtdTextWriter::PutLiteral(DeclarationText& text, const TextString& literal, bool wrap, bool references) {
  OwnedString quoted(literal);
  if (quoted.Length() != literal.Length() || !QuoteLiteral(quoted, references)) return text.Fail();
  if (wrap) text.Wrap(quoted.Length());
  text.Put(quoted);
}

void DtdTextWriter::PutIdentifier(DeclarationText& text, const TextString& identifier, bool wrap) {
  const UnitRun run = RunOf(identifier);
  const bool hasQuote = FindIn(services_.quoteMatcher, services_.atomMetric, run) < run.length;
  // A system literal knows no references: with both quote characters inside
  // no delimiter is left.
  if (hasQuote && FindIn(services_.apostropheMatcher, services_.atomMetric, run) < run.length) {
    return text.Fail();
  }
  // The apostrophe is used only when the identifier holds a double quote; both at once failed
  // above.
  const Keyword delimiter = hasQuote ? kApostrophe : kQuote;
  if (wrap) text.Wrap(identifier.Length() + 3u);
  text.Put(delimiter);
  text.Put(identifier);
  text.Put(delimiter);
}

std::uint16_t DtdTextWriter::WriteAttlistDecl(const AttlistRecord* record, TextString* output) {
  if (record == nullptr || output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  // Columns for the wrap tests count from the declaration's opening.
  text.StartLine();
  text.Put(kAttlistOpen);
  if (record->notationAssociation) text.Put(kNotationAssociation);
  PutNameGroup(text, record->names);
  PutComments(text, record->comments, kDeclarationCommentColumn);
  // Each definition begins on its own indented line.
  text.NewLine();
  for (std::size_t i = 0; i < record->definitions.size(); ++i) {
    const AttributeDefRecord& definition = *record->definitions[i];
    const std::uint16_t value = definition.declaredValue;
    const std::uint16_t kind = definition.defaultKind;
    // Declared values above kDeclaredNameTokenGroup, and default kinds other than kDefaultValue or
    // kDefaultFixed through kDefaultConref, have no keyword. They fail the declaration and end the
    // loop.
    if (value > kDeclaredNameTokenGroup || (kind != kDefaultValue && kind < kDefaultFixed) || kind > kDefaultConref) {
      text.Fail();
      break;
    }
    text.Put(definition.name);
    text.Put(kBlank);
    // These two values write no keyword; a name token group is written only from its tokens below.
    if (value != kDeclaredNone && value != kDeclaredNameTokenGroup) {
      text.Put(static_cast<Keyword>(kDeclaredValueBase + value));
    }
    // Group tokens go in parentheses joined by kSeqConnector, each wrap-tested on its own.
    if (!definition.groupTokens.empty()) {
      text.Put(kGroupOpen);
      for (std::size_t t = 0; t < definition.groupTokens.size(); ++t) {
        if (t != 0) text.Put(kSeqConnector);
        text.Wrap(definition.groupTokens[t]->Length());
        text.Put(*definition.groupTokens[t]);
      }
      text.Put(kGroupClose);
    }
    text.Put(kTwoBlanks);
    // A plain default value has no keyword, only its literal.
    if (kind != kDefaultValue) {
      const auto keyword = static_cast<Keyword>(kDefaultKindBase + kind);
      text.Wrap(Width(keyword));
      text.Put(keyword);
    }
    // A plain or fixed default always has a literal: the source's tokens
    // joined by blanks, or the empty literal when it gave none.
    if (!definition.defaultTokens.empty() || kind == kDefaultValue || kind == kDefaultFixed) {
      OwnedString joined;
      // After a failure, PutLiteral's pieces are skipped and Finish rewinds the output.
      if (!JoinWithBlanks(definition.defaultTokens, joined)) text.Fail();
      PutLiteral(text, joined, true, true);
      // This keeps room for the definition's comments: a literal ending at column 55 gives
      // 55+20=75, so the comments start on a new line.
      if (text.Column() + kDefaultValueRoom > kLineWidth) text.NewLine();
    }
    PutComments(text, definition.comments, kDefinitionCommentColumn);
    // The last definition stays on its line, with the declaration close following it.
    if (i + 1 < record->definitions.size()) text.NewLine();
  }
  PutDeclarationEnd(text);
  return text.Finish();
}

std::uint16_t DtdTextWriter::WriteEntityDecl(const EntityRecord* record, TextString* output) {
  // Types past kInternalPi are refused before anything is appended.
  if (record == nullptr || output == nullptr || record->type > kInternalPi) return 0;
  DeclarationText text(*output, lineStart);
  text.StartLine();
  text.Put(kEntityOpen);
  if (record->isParameter) {
    text.Put(kPercent);
    text.Put(kBlank);
  }
  text.Put(record->name);
  text.Put(kTwoBlanks);
  if (record->hasText) {
    // At most one of these keywords applies; any other internal type writes only its literal.
    if (record->type == kInternalCdata) text.Put(kCdataKeyword);
    if (record->type == kInternalSdata) text.Put(kSdataKeyword);
    if (record->type == kInternalPi) text.Put(kPiKeyword);
    // With references off, every "&" in the entity text is written as a character reference.
    PutLiteral(text, record->text, true, false);
  } else {
    // An external identifier starts with the public keyword and identifier, or with the system
    // keyword alone; a system identifier follows either.
    if (record->hasPublicId) {
      text.Put(kPublicKeyword);
      PutIdentifier(text, record->publicId, true);
      text.Put(kBlank);
    } else {
      text.Put(kSystemKeyword);
    }
    if (record->hasSystemId) {
      PutIdentifier(text, record->systemId, true);
      text.Put(kBlank);
    }
    if (record->type >= kExternalCdata && record->type <= kExternalSubdoc) {
      // Types kExternalCdata to kExternalSubdoc map to table slots 0 to 3, in table order.
      const Keyword keyword = kExternalTypeKeywords[record->type - kExternalCdata];
      text.Wrap(Width(keyword));
      text.Put(keyword);
    } else {
      text.Put(kTwoBlanks);
    }
    if (record->notation != nullptr) {
      text.Wrap(record->notation->name.Length());
      text.Put(record->notation->name);
      text.Put(kTwoBlanks);
    }
    // Only the attribute names are wrap-tested; their literals are not.
    if (!record->dataAttributes.empty()) {
      text.Put(kSubsetOpen);
      for (const auto& attribute : record->dataAttributes) {
        text.Put(kSpace);
        text.Wrap(attribute->name.Length());
        text.Put(attribute->name);
        text.Put(kValueIndicator);
        if (attribute->values.empty()) {
          // An attribute without values gets the default keyword instead of a literal.
          text.Put(kDefaultValueKeyword);
          continue;
        }
        OwnedString joined;
        if (!JoinWithBlanks(attribute->values, joined)) text.Fail();
        PutLiteral(text, joined, false, true);
      }
      text.Put(kDataAttributesClose);
    }
  }
  PutComments(text, record->comments, kEntityCommentColumn);
  PutDeclarationEnd(text);
  return text.Finish();
}

std::uint16_t DtdTextWriter::WriteNotationDecl(const ExternalIdRecord* record, TextString* output) {
  if (record == nullptr || output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  text.Put(kNotationOpen);
  text.Put(record->name);
  if (record->hasPublicId) {
    text.Put(kPublicKeyword);
    PutIdentifier(text, record->publicId, false);
    // The two blanks go only between two identifiers.
    if (record->hasSystemId) text.Put(kTwoBlanks);
  } else {
    text.Put(kSystemKeyword);
  }
  if (record->hasSystemId) PutIdentifier(text, record->systemId, false);
  PutComments(text, record->comments, kDeclarationCommentColumn);
  PutDeclarationEnd(text);
  return text.Finish();
}

// With a title or lines, each comment is written on a line of its own. In that mode no wrap test
// is made, so the column passed only accumulates.
std::uint16_t DtdTextWriter::WriteCommentDecl(const CommentDeclRecord* record, TextString* output) {
  if (record == nullptr || output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  const DeclarationComments& comments = record->comments;
  if (comments.title.Length() == 0 && comments.lines.empty()) {
    // "<! >" is no declaration; the empty comment declaration is "<!>".
    text.Put(kEmptyCommentDecl);
  } else {
    text.Put(kMarkupOpen);
    PutCommentBlock(text, comments.title, comments.lines, kCommentDeclColumn, true);
    text.Put(kDeclarationClose);
  }
  text.Put(kLineEnd);
  return text.Finish();
}

// The subset is opened and its line ended, so the declarations that follow start on a fresh line.
std::uint16_t DtdTextWriter::WriteDoctypeOpen(const TextString& name, TextString* output) {
  if (output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  text.Put(kDoctypeOpen);
  text.Put(name);
  text.Put(kSubsetOpen);
  text.Put(kLineEnd);
  return text.Finish();
}

std::uint16_t DtdTextWriter::WriteDoctypeClose(TextString* output) {
  if (output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  text.Put(kSubsetClose);
  text.Put(kLineEnd);
  return text.Finish();
}

// The reference is written inside a comment, so reading the output back does not expand it a
// second time.
std::uint16_t DtdTextWriter::WriteParameterEntityRef(const TextString& name, TextString* output) {
  if (output == nullptr) return 0;
  DeclarationText text(*output, lineStart);
  text.Put(kMarkupOpen);
  text.Put(kCommentDelimiter);
  text.Put(kSpace);
  text.Put(kPercent);
  // The name goes through the comment writer, so a "--" inside it is dropped and cannot end the
  // comment early.
  PutCommentText(text, name, MeasureCommentText(name));
  text.Put(kReferenceClose);
  text.Put(kSpace);
  text.Put(kCommentClose);
  return text.Finish();
}

}  // namespace vx::dtd
