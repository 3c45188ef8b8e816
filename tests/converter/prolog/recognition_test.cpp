// Delimiter recognition by mode: which delimiter a mode recognizes in an
// input, what that does to the mode stack, and what stays in the input.
#include <vector>

#include "tests/converter/prolog/prolog_fixture.h"

namespace sg2prs::testing {
namespace {

struct Row {
  std::uint32_t Mode;
  std::string Input;
  std::uint16_t NoPeReferences;
  PrologStatus Status;
  DelimiterCode Code;                // when Status is 0
  std::vector<std::uint32_t> Stack;  // the modes above the bottom slot afterwards
  std::string Left;
};

// Every row starts from the stack 4, 7 and the row's mode, so that pops show.
std::vector<std::uint32_t> Modes() {
  return std::vector<std::uint32_t>(Prolog->Modes + 1, Prolog->Modes + Prolog->ModeDepth + 1);
}

class RecognitionTest : public PrologTest {
 protected:
  void OpenRow(const Row& row) {
    Open(row.Input, kMarkedSubsetKeywordsMode);
    Prolog->Modes[++Prolog->ModeDepth] = row.Mode;
    UpdateSeparatorClass();
    Prolog->NoPeReferences = row.NoPeReferences;
  }
};

TEST_F(RecognitionTest, RowsByMode) {
  const std::vector<Row> rows = {
      // MDO wants a name start, "--", "[" or ">" after it.
      {1, "<!x", 0, 0, kMdo, {4, 7, 1, 11}, "x"},
      {1, "<!--", 0, 0, kMdo, {4, 7, 1, 11}, "--"},
      {1, "<![", 0, 0, kMdo, {4, 7, 1, 11}, "["},
      {1, "<!>", 0, 0, kMdo, {4, 7, 1, 11}, ">"},
      {1, "<! x", 0, 1, kNoDelimiter, {4, 7, 1}, "<! x"},
      {1, "<!1", 0, 1, kNoDelimiter, {4, 7, 1}, "<!1"},
      {4, "<![", 0, 0, kMsdo, {4, 7, 4, 2}, ""},
      // "&#" wants a name start or a digit; "#" starts no name, so ERO fails too.
      {4, "&# x", 0, 1, kNoDelimiter, {4, 7, 4}, "&# x"},
      {4, "&#32;", 0, 0, kCro, {4, 7, 4, 13}, "32;"},
      {4, "&amp;", 0, 0, kEro, {4, 7, 4, 13}, "amp;"},
      {4, "<a", 0, 0, kStago, {4, 7, 4, 14}, "a"},
      {4, "</a", 0, 0, kEtago, {4, 7, 4, 14}, "a"},
      // MSDC closes a marked section's two modes, and is refused elsewhere.
      {1, "]]>x", 0, 0, kMsdc, {4}, "x"},
      {6, "]]>x", 0, 0, kMsdc, {4}, "x"},
      {4, "]]>", 0, 2, kNoDelimiter, {4, 7, 4}, ""},
      {5, "]]>", 0, 2, kNoDelimiter, {4, 7, 5}, ""},
      {8, "]]>", 0, 2, kNoDelimiter, {4, 7, 8}, ""},
      {9, "]]>", 0, 2, kNoDelimiter, {4, 7, 9}, ""},
      {11, "]]>", 0, 2, kNoDelimiter, {4, 7, 11}, ""},
      {13, "]]>", 0, 2, kNoDelimiter, {4, 7, 13}, ""},
      {14, "]]>", 0, 2, kNoDelimiter, {4, 7, 14}, ""},
      {9, "]x", 0, 0, kDtgc, {4, 7, 9}, "x"},
      // The markup declaration's minus, exceptions and comment.
      {11, "- O", 0, 0, kMinus, {4, 7, 11}, " O"},
      {11, "-(a", 0, 0, kEngo, {4, 7, 11, 9}, "a"},
      {11, "--x", 0, 0, kCom, {4, 7, 11, 3}, "x"},
      {11, "+ ", 0, 0, kPlus, {4, 7, 11}, " "},
      {11, "+(a", 0, 0, kIngo, {4, 7, 11, 9}, "a"},
      {11, ">x", 0, 0, kMdc, {4, 7}, "x"},
      {11, "[", 0, 0, kDso, {4, 7, 11, 8}, ""},
      // "%" starts a reference only before a name, unless it is a plain PERO.
      {11, "%a;", 0, 0, kPero, {4, 7, 11, 13}, "a;"},
      {11, "% a", 0, 1, kNoDelimiter, {4, 7, 11}, "% a"},
      {11, "% a", 1, 0, kPero, {4, 7, 11}, " a"},
      {11, "%a;", 1, 0, kPero, {4, 7, 11}, "a;"},
      // NET wants one more character; at the end of the input it is none.
      {4, "/x", 0, 0, kNet, {4, 7, 4}, "x"},
      {4, "/", 0, 1, kNoDelimiter, {4, 7, 4}, "/"},
      {14, "/", 0, 1, kNoDelimiter, {4, 7, 14}, "/"},
      {14, "/>", 0, 0, kNet, {4, 7}, ">"},
      {8, "]>", 0, 0, kDsc, {4, 7}, ">"},
      {8, "]", 0, 1, kNoDelimiter, {4, 7, 8}, "]"},
      {10, "'x", 0, 0, kLita, {4, 7}, "x"},
      {12, "?>", 0, 1, kNoDelimiter, {4, 7, 12}, "?>"},
      {13, ";", 0, 0, kRefc, {4, 7}, ""},
      {0, "<!x", 0, 1, kNoDelimiter, {4, 7, 0}, "<!x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("mode " + std::to_string(row.Mode) + " on \"" + row.Input + "\"");
    OpenRow(row);
    const PrologStatus status = RecognizeDelimiter();
    EXPECT_EQ(status, row.Status);
    if (status == 0) {
      EXPECT_EQ(Prolog->LastCode, row.Code);
      EXPECT_EQ(Prolog->Token, std::string(kDelimiterStrings[row.Code]));
      EXPECT_EQ(Prolog->LastKind, kDelimiterRead);
    } else if (status == kAbsent) {
      EXPECT_STREQ(Prolog->Token, "");
      EXPECT_EQ(Prolog->LastKind, kNothingRead);
    }
    EXPECT_EQ(Modes(), row.Stack);
    EXPECT_EQ(Prolog->SeparatorClass, [&] {
      Prolog->SeparatorClass = 99;
      UpdateSeparatorClass();
      return Prolog->SeparatorClass;
    }());
    if (status != kPrologFailed) {
      EXPECT_EQ(Rest(), row.Left);
    }
    CloseEntityFiles();
    ClosePrologPass();
  }
}

TEST_F(RecognitionTest, UnreadTokenRestoresTheStackAndTheInput) {
  const std::vector<Row> rows = {
      {11, "(a", 0, 0, kGrpo, {}, "(a"},     // a push
      {11, ">a", 0, 0, kMdc, {}, ">a"},      // a pop
      {6, "]]>a", 0, 0, kMsdc, {}, "]]>a"},  // a pop of two
      {11, "%a;", 1, 0, kPero, {}, "%a;"},   // a plain PERO, which pushes nothing
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Input);
    OpenRow(row);
    const std::vector<std::uint32_t> before = Modes();
    const std::uint32_t separators = Prolog->SeparatorClass;
    ASSERT_EQ(RecognizeDelimiter(), 0);
    EXPECT_EQ(Prolog->LastCode, row.Code);
    ASSERT_EQ(UnreadToken(), 0);
    EXPECT_EQ(Modes(), before);
    EXPECT_EQ(Prolog->SeparatorClass, separators);
    EXPECT_EQ(Rest(), row.Left);
    CloseEntityFiles();
    ClosePrologPass();
  }
}

TEST_F(RecognitionTest, ModeStackLimits) {
  Open("(((((((((((((((((((((((((");
  Prolog->Modes[2] = kDeclarationMode;
  Prolog->ModeDepth = 2;
  // Slots 3 to 24 take 22 groups; the 23rd push has no slot.
  for (int i = 0; i < 22; ++i) ASSERT_EQ(RecognizeDelimiter(), 0) << i;
  EXPECT_EQ(Prolog->ModeDepth, kModeSlots - 1);
  EXPECT_EQ(RecognizeDelimiter(), kPrologFailed);
  EXPECT_EQ(Prolog->ModeDepth, kModeSlots - 1);
  CloseEntityFiles();
  ClosePrologPass();

  Open(">");
  Prolog->Modes[1] = kDeclarationMode;
  Prolog->ModeDepth = 0;  // the bottom slot recognizes nothing
  EXPECT_EQ(RecognizeDelimiter(), kAbsent);
  Prolog->ModeDepth = 1;
  ASSERT_EQ(ApplyRecognitionAction(kModeBounds[kDeclarationMode] + 11), 0);  // MDC pops to slot 0
  EXPECT_EQ(ApplyRecognitionAction(kModeBounds[kDeclarationMode] + 11), kPrologFailed);
  EXPECT_EQ(Prolog->ModeDepth, 0);
}

}  // namespace
}  // namespace sg2prs::testing
