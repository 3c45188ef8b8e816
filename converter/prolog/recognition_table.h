// The delimiters of the prolog and the rows by which each recognition mode
// recognizes them: one constant table, checked at compile time. A mode owns
// the rows from ModeBounds[mode] up to ModeBounds[mode + 1]; within a mode the
// rows are sorted by delimiter string, so that delimiters sharing a first
// character are adjacent and the longer follows the shorter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sg2prs {

enum DelimiterCode : std::uint8_t {
  kNoDelimiter = 0,
  kAnd,
  kCom,
  kCro,
  kDsc,
  kDso,
  kDtgc,
  kDtgo,
  kEngo,
  kEro,
  kEtago,
  kGrpc,
  kGrpo,
  kIngo,
  kLit,
  kLita,
  kMdc,
  kMdo,
  kMinus,
  kMsdc,
  kMsdo,
  kNet,
  kOpt,
  kOr,
  kPero,
  kPic,
  kPio,
  kPlus,
  kRefc,
  kRep,
  kRni,
  kSeq,
  kStago,
  kTagc,
  kVi,
  kDelimiterCount
};

inline constexpr std::array<std::string_view, kDelimiterCount> kDelimiterStrings = {
    "",  "&",   "--",  "&#", "]", "[", "]", "[", "-(", "&", "</", ")", "(", "+(", "\"", "'", ">", "<!",
    "-", "]]>", "<![", "/",  "?", "|", "%", ">", "<?", "+", ";",  "*", "#", ",",  "<",  ">", "=",
};

enum RecognitionMode : std::uint8_t {
  kBottomMode = 0,
  kMarkedContentMode = 1,
  kMarkedContentKeywordsMode = 2,
  kCommentMode = 3,
  kContentMode = 4,
  kDataAttributeMode = 5,
  kMarkedSubsetMode = 6,
  kMarkedSubsetKeywordsMode = 7,
  kSubsetMode = 8,
  kGroupMode = 9,
  kLiteralMode = 10,
  kDeclarationMode = 11,
  kProcessingInstructionMode = 12,
  kReferenceMode = 13,
  kTagMode = 14,
  kModeCount
};

// What a row checks after its characters matched.
enum RecognitionCheck : std::uint8_t {
  kNoCheck = 0,
  kNameStartOrDigitFollows = 1,
  kDeclarationFollows = 2,  // a name start, "--", "[" or ">"
  kAnyFollows = 3,
  kAnyFollowsInSubset = 4,
  kNameStartFollows = 5,
  kQuoteCheck = 6,  // none
  kNameStartFollowsOrPlainPercent = 7,
};

// What a row does to the mode stack: 1 to 14 push that mode.
enum RecognitionAction : std::uint8_t {
  kNoAction = 0,
  kPopMode = 15,
  kPopTwoModes = 16,
  kRefuse = 17,  // the delimiter may not appear here
};

struct RecognitionRow {
  DelimiterCode Code;
  RecognitionCheck Check;
  std::uint8_t Action;
};

inline constexpr std::array<std::uint8_t, kModeCount + 1> kModeBounds = {0,  1,  9,  13, 14, 23, 28, 33,
                                                                         37, 43, 58, 63, 78, 79, 81, 89};

inline constexpr std::array<RecognitionRow, 89> kRecognitionRows = {{
    // 0: the bottom slot recognizes nothing.
    {kNoDelimiter, kNoCheck, kNoAction},
    // 1: content of a marked section in content.
    {kEro, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kCro, kNameStartOrDigitFollows, kReferenceMode},
    {kNet, kAnyFollows, kNoAction},
    {kStago, kNameStartFollows, kTagMode},
    {kMdo, kDeclarationFollows, kDeclarationMode},
    {kEtago, kNameStartFollows, kTagMode},
    {kPio, kNoCheck, kProcessingInstructionMode},
    {kMsdc, kNoCheck, kPopTwoModes},
    // 2: keywords of a marked section in content.
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kCom, kNoCheck, kCommentMode},
    {kDso, kNoCheck, kMarkedContentMode},
    {kMsdc, kNoCheck, kRefuse},
    // 3: comment.
    {kCom, kNoCheck, kPopMode},
    // 4: content, and the top level of the prolog.
    {kEro, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kCro, kNameStartOrDigitFollows, kReferenceMode},
    {kNet, kAnyFollows, kNoAction},
    {kStago, kNameStartFollows, kTagMode},
    {kMdo, kDeclarationFollows, kDeclarationMode},
    {kMsdo, kNoCheck, kMarkedContentKeywordsMode},
    {kEtago, kNameStartFollows, kTagMode},
    {kPio, kNoCheck, kProcessingInstructionMode},
    {kMsdc, kNoCheck, kRefuse},
    // 5: data attribute list.
    {kLit, kNoCheck, kLiteralMode},
    {kLita, kNoCheck, kLiteralMode},
    {kVi, kNoCheck, kNoAction},
    {kDsc, kNoCheck, kPopMode},
    {kMsdc, kNoCheck, kRefuse},
    // 6: content of a marked section in a declaration subset.
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kMdo, kDeclarationFollows, kDeclarationMode},
    {kMsdo, kNoCheck, kMarkedSubsetKeywordsMode},
    {kPio, kNoCheck, kProcessingInstructionMode},
    {kMsdc, kNoCheck, kPopTwoModes},
    // 7: keywords of a marked section in a declaration subset.
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kCom, kNoCheck, kCommentMode},
    {kDso, kNoCheck, kMarkedSubsetMode},
    {kMsdc, kNoCheck, kRefuse},
    // 8: declaration subset.
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kMdo, kDeclarationFollows, kDeclarationMode},
    {kMsdo, kNoCheck, kMarkedSubsetKeywordsMode},
    {kPio, kNoCheck, kProcessingInstructionMode},
    {kDsc, kAnyFollowsInSubset, kPopMode},
    {kMsdc, kNoCheck, kRefuse},
    // 9: group.
    {kLit, kNoCheck, kLiteralMode},
    {kRni, kNoCheck, kNoAction},
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kAnd, kNoCheck, kNoAction},
    {kLita, kNoCheck, kLiteralMode},
    {kGrpo, kNoCheck, kGroupMode},
    {kGrpc, kNoCheck, kPopMode},
    {kRep, kNoCheck, kNoAction},
    {kPlus, kNoCheck, kNoAction},
    {kSeq, kNoCheck, kNoAction},
    {kOpt, kNoCheck, kNoAction},
    {kDtgo, kNoCheck, kNoAction},
    {kDtgc, kNoCheck, kNoAction},
    {kMsdc, kNoCheck, kRefuse},
    {kOr, kNoCheck, kNoAction},
    // 10: literal.
    {kLit, kQuoteCheck, kPopMode},
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kEro, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kCro, kNameStartOrDigitFollows, kReferenceMode},
    {kLita, kQuoteCheck, kPopMode},
    // 11: markup declaration.
    {kLit, kNoCheck, kLiteralMode},
    {kRni, kNoCheck, kNoAction},
    {kPero, kNameStartFollowsOrPlainPercent, kReferenceMode},
    {kLita, kNoCheck, kLiteralMode},
    {kGrpo, kNoCheck, kGroupMode},
    {kRep, kNoCheck, kNoAction},
    {kPlus, kNoCheck, kNoAction},
    {kIngo, kNoCheck, kGroupMode},
    {kMinus, kNoCheck, kNoAction},
    {kEngo, kNoCheck, kGroupMode},
    {kCom, kNoCheck, kCommentMode},
    {kMdc, kNoCheck, kPopMode},
    {kOpt, kNoCheck, kNoAction},
    {kDso, kNoCheck, kSubsetMode},
    {kMsdc, kNoCheck, kRefuse},
    // 12: processing instruction.
    {kPic, kNoCheck, kPopMode},
    // 13: reference.
    {kRefc, kNoCheck, kPopMode},
    {kMsdc, kNoCheck, kRefuse},
    // 14: tag.
    {kLit, kNoCheck, kLiteralMode},
    {kLita, kNoCheck, kLiteralMode},
    {kNet, kAnyFollows, kPopMode},
    {kStago, kNameStartFollows, kTagMode},
    {kEtago, kNameStartFollows, kTagMode},
    {kVi, kNoCheck, kNoAction},
    {kTagc, kNoCheck, kPopMode},
    {kMsdc, kNoCheck, kRefuse},
}};

namespace recognition_table_checks {

constexpr bool BoundsAreOrdered() {
  if (kModeBounds.front() != 0 || kModeBounds.back() != kRecognitionRows.size()) return false;
  for (std::size_t mode = 0; mode < kModeCount; ++mode)
    if (kModeBounds[mode] >= kModeBounds[mode + 1]) return false;
  return true;
}

constexpr bool RowsAreInRange() {
  for (const RecognitionRow& row : kRecognitionRows) {
    if (row.Code >= kDelimiterCount || row.Check > kNameStartFollowsOrPlainPercent || row.Action > kRefuse)
      return false;
    if (row.Code == kNoDelimiter && row.Action != kNoAction) return false;
  }
  return true;
}

constexpr bool DelimitersFitTheReader() {
  for (std::size_t code = 1; code < kDelimiterCount; ++code)
    if (kDelimiterStrings[code].empty() || kDelimiterStrings[code].size() > 3) return false;
  return kDelimiterStrings[kNoDelimiter].empty();
}

constexpr bool RowsAreSortedWithinEachMode() {
  for (std::size_t mode = 0; mode < kModeCount; ++mode)
    for (std::size_t row = kModeBounds[mode] + 1; row < kModeBounds[mode + 1]; ++row)
      if (!(kDelimiterStrings[kRecognitionRows[row - 1].Code] < kDelimiterStrings[kRecognitionRows[row].Code]))
        return false;
  return true;
}

static_assert(kRecognitionRows.size() == 89);
static_assert(kModeBounds ==
              std::array<std::uint8_t, kModeCount + 1>{0, 1, 9, 13, 14, 23, 28, 33, 37, 43, 58, 63, 78, 79, 81, 89});
static_assert(BoundsAreOrdered());
static_assert(RowsAreInRange());
static_assert(DelimitersFitTheReader());
static_assert(RowsAreSortedWithinEachMode());

}  // namespace recognition_table_checks

}  // namespace sg2prs
