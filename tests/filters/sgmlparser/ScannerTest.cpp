// The scanner over the default syntax, as the parser gets it: one table of
// cases, each a mode, a reserved-name set, the source's bracket and ignore
// counts, a text and whether the source has ended, with the tokens and
// lengths that scanning and consuming give up to the end of the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Allocation.h"
#include "DefaultSyntax.h"
#include "InputSource.h"
#include "Scanner.h"
#include "TokenTrace.h"

namespace vx::sgml {
namespace {

struct Case {
  const char* what;
  int mode;
  int reservedSet;
  uint32_t nesting;
  uint32_t ignoreDepth;
  std::u16string text;
  bool endSeen;
  const char* expected;
};

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Title comments.
      {"title", 17, 0, 0, 0, u"--TITLE:", true, "TitleComment 8, EndOfSource 0"},
      {"title mixed case", 17, 0, 0, 0, u"--tItLe:", true, "TitleComment 8, EndOfSource 0"},
      {"title tag", 17, 0, 0, 0, u"--<title>", true, "TitleComment 9, EndOfSource 0"},
      {"not a title", 17, 0, 0, 0, u"--TITLX", true, "COM 2, Name 5, EndOfSource 0"},
      // DSC needs an open DSO; MSC two of them and MDC after it.
      {"DSC unopened", 19, 0, 0, 0, u"]", true, "0 0"},
      {"DSC opened", 19, 0, 1, 0, u"]", true, "DSC 1, EndOfSource 0"},
      {"MSC with one open", 19, 0, 1, 0, u"]]>", true, "DSC 1, 0 0"},
      {"MSC with two open", 19, 0, 2, 0, u"]]>", true, "MSC 2, 0 0"},
      {"MSC without MDC", 19, 0, 2, 0, u"]]x", true, "DSC 1, DSC 1, Name 1, EndOfSource 0"},
      // MDO and declaration names.
      {"MDO before a letter in content", 21, 0, 0, 0, u"<!x", true, "Data 3, InstanceEnd 0"},
      {"element", 19, 0, 0, 0, u"<!ELEMENT", true, "MdoElement 9, EndOfSource 0"},
      {"element folded", 19, 0, 0, 0, u"<!element", true, "MdoElement 9, EndOfSource 0"},
      {"element accented", 19, 0, 0, 0, u"<!\u00e9l\u00e9ment", true, "MdoElement 9, EndOfSource 0"},
      {"element then a name", 19, 0, 0, 0, u"<!ELEMENTX", true, "MdoElement 9, Name 1, EndOfSource 0"},
      {"linktype", 19, 0, 0, 0, u"<!LINKTYPE", true, "MdoLinktype 10, EndOfSource 0"},
      {"link", 19, 0, 0, 0, u"<!LINK ", true, "MdoLink 6, Separator 1, EndOfSource 0"},
      // Digits and name tokens.
      {"name token after digits", 17, 0, 0, 0, u"12ab", true, "NameTokenText 4, EndOfSource 0"},
      {"digits then a name", 14, 0, 0, 0, u"12ab", true, "Digits 2, Name 2, EndOfSource 0"},
      {"name token", 17, 0, 0, 0, u"-x.", true, "MINUS 1, Name 2, EndOfSource 0"},
      {"name character first", 14, 0, 0, 0, u".x", true, "NameTokenText 2, EndOfSource 0"},
      // The end of a reference.
      {"RefEnd at a record end", 15, 0, 0, 0, u"\r", true, "RefEnd 1, EndOfSource 0"},
      {"RefEnd before other text", 15, 0, 0, 0, u"x", true, "RefEnd 0"},
      {"REFC", 15, 0, 0, 0, u";", true, "REFC 1, EndOfSource 0"},
      // The checks after ERO, PERO, STAGO, ETAGO and MDO: in a mode with
      // separators (17, 19, 22) and in one without (7, 9, 21).
      {"ERO name", 7, 0, 0, 0, u"&a", true, "ERO 1, Text 1, EndOfSource 0"},
      {"ERO group", 7, 0, 0, 0, u"&(", true, "ERO 1, Text 1, EndOfSource 0"},
      {"ERO space", 7, 0, 0, 0, u"& ", true, "Text 2, EndOfSource 0"},
      {"ERO last", 7, 0, 0, 0, u"&", false, "ERO 1, EndOfSource 0"},
      {"PERO name", 9, 0, 0, 0, u"%a", true, "PERO 1, Text 1, EndOfSource 0"},
      {"PERO group", 9, 0, 0, 0, u"%(", true, "PERO 1, Text 1, EndOfSource 0"},
      {"PERO space", 9, 0, 0, 0, u"% ", true, "Text 2, EndOfSource 0"},
      {"PERO last", 9, 0, 0, 0, u"%", false, "PERO 1, EndOfSource 0"},
      {"PERO name, separators", 17, 0, 0, 0, u"%a", true, "PERO 1, Name 1, EndOfSource 0"},
      {"PERO group, separators", 17, 0, 0, 0, u"%(", true, "PERO 1, GRPO 1, EndOfSource 0"},
      {"PERO space, separators", 17, 0, 0, 0, u"% ", true, "PERO 1, Separator 1, EndOfSource 0"},
      {"PERO last, separators", 17, 0, 0, 0, u"%", false, "PERO 1, EndOfSource 0"},
      {"STAGO name", 21, 0, 0, 0, u"<a", true, "STAGO 1, Data 1, InstanceEnd 0"},
      {"STAGO group", 21, 0, 0, 0, u"<(", true, "STAGO 1, Data 1, InstanceEnd 0"},
      {"STAGO space", 21, 0, 0, 0, u"< ", true, "Data 2, InstanceEnd 0"},
      {"STAGO last", 21, 0, 0, 0, u"<", false, "STAGO 1, InstanceEnd 0"},
      {"STAGO name, separators", 22, -1, 0, 0, u"<a", true, "STAGO 1, Name 1, EndOfSource 0"},
      {"STAGO group, separators", 22, -1, 0, 0, u"<(", true, "STAGO 1, GRPO 1, EndOfSource 0"},
      {"STAGO space, separators", 22, -1, 0, 0, u"< ", true, "0 0"},
      {"STAGO last, separators", 22, -1, 0, 0, u"<", false, "STAGO 1, EndOfSource 0"},
      {"ETAGO name", 21, 0, 0, 0, u"</a", true, "ETAGO 2, Data 1, InstanceEnd 0"},
      {"ETAGO group", 21, 0, 0, 0, u"</(", true, "ETAGO 2, Data 1, InstanceEnd 0"},
      {"ETAGO space", 21, 0, 0, 0, u"</ ", true, "Data 1, NET 1, Data 1, InstanceEnd 0"},
      {"ETAGO last", 21, 0, 0, 0, u"</", false, "ETAGO 2, InstanceEnd 0"},
      {"ETAGO name, separators", 22, -1, 0, 0, u"</a", true, "ETAGO 2, Name 1, EndOfSource 0"},
      {"ETAGO group, separators", 22, -1, 0, 0, u"</(", true, "ETAGO 2, GRPO 1, EndOfSource 0"},
      {"ETAGO space, separators", 22, -1, 0, 0, u"</ ", true, "0 0"},
      {"ETAGO last, separators", 22, -1, 0, 0, u"</", false, "ETAGO 2, EndOfSource 0"},
      {"MDO name", 21, 0, 0, 0, u"<!a", true, "Data 3, InstanceEnd 0"},
      {"MDO group", 21, 0, 0, 0, u"<!(", true, "Data 3, InstanceEnd 0"},
      {"MDO space", 21, 0, 0, 0, u"<! ", true, "Data 3, InstanceEnd 0"},
      {"MDO last", 21, 0, 0, 0, u"<!", false, "MDO 2, InstanceEnd 0"},
      {"MDO comment", 21, 0, 0, 0, u"<!--", true, "MDO 2, Data 2, InstanceEnd 0"},
      {"MDO name, separators", 19, 0, 0, 0, u"<!a", true, "MDO 2, Name 1, EndOfSource 0"},
      {"MDO group, separators", 19, 0, 0, 0, u"<!(", true, "MDO 2, 0 0"},
      {"MDO space, separators", 19, 0, 0, 0, u"<! ", true, "MDO 2, Separator 1, EndOfSource 0"},
      {"MDO last, separators", 19, 0, 0, 0, u"<!", false, "MDO 2, EndOfSource 0"},
      // Reserved-name sets.
      {"RE in set 1", 14, 1, 0, 0, u"RE", true, "RE 2, EndOfSource 0"},
      {"ANY not in set 1", 14, 1, 0, 0, u"ANY", true, "Name 3, EndOfSource 0"},
      {"no reserved names", 14, -1, 0, 0, u"CDATA", true, "Name 5, EndOfSource 0"},
      {"all reserved names, folded", 14, 0, 0, 0, u"cdata", true, "CDATA 5, EndOfSource 0"},
      {"a keyword", 17, 0, 0, 0, u"sgmlref", true, "SGMLREF 7, EndOfSource 0"},
      {"a prefix of a reserved name", 14, 0, 0, 0, u"CDAT", true, "Name 4, EndOfSource 0"},
      // Lengths at the look-ahead limit.
      {"a long comment", 1, 0, 0, 0, Repeat(u'c', 300), true, "Text 256, Text 44, EndOfSource 0"},
      {"a long name", 17, 0, 0, 0, Repeat(u'n', 300), true, "0 0"},
      {"a long number", 14, 0, 0, 0, Repeat(u'7', 300), true, "0 0"},
      {"a long name token", 17, 0, 0, 0, u"." + Repeat(u'7', 299), true, "0 0"},
      {"a name of 256 and a space", 17, 0, 0, 0, Repeat(u'n', 256) + u" ", true,
       "Name 256, Separator 1, EndOfSource 0"},
      {"256 digits and a letter", 14, 0, 0, 0, Repeat(u'7', 256) + u"x", true, "Digits 256, Name 1, EndOfSource 0"},
      {"a name of 256 at the end", 17, 0, 0, 0, Repeat(u'n', 256), true, "Name 256, EndOfSource 0"},
      {"a name of 256, more to come", 17, 0, 0, 0, Repeat(u'n', 256), false, "0 0"},
      {"a long separator run", 17, 0, 0, 0, Repeat(u' ', 300), true, "Separator 256, Separator 44, EndOfSource 0"},
      // Marked sections inside an ignored one nest.
      {"nested ignore", 11, 0, 2, 0, u"a <![ x [ b ]]> c ]] d ]]>", true,
       "IgnoredChars 2, IgnoredChars 3, IgnoredChars 7, IgnoredChars 3, IgnoredChars 3, "
       "IgnoredChars 1, IgnoredChars 4, MSC 2, IgnoredChars 1, EndOfSource 0"},
      {"inner end", 11, 0, 2, 1, u"]]>", true, "IgnoredChars 3, EndOfSource 0"},
      {"no start without DSO", 11, 0, 2, 0, u"<!x", true, "IgnoredChars 3, EndOfSource 0"},
      // Stray text and the end.
      {"a stray character", 20, 0, 0, 0, u"@", true, "0 0"},
      {"an instance character", 16, 0, 0, 0, u"@", true, "InstanceChar 0"},
      {"end of source", 17, 0, 0, 0, u"", true, "EndOfSource 0"},
  };
  return cases;
}

using ScannerCases = DefaultScannerTest;

TEST_F(ScannerCases, TokensAndLengths) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::u16string text = c.text;
    InputSource source;
    source.buffer = text.data();
    source.capacity = source.count = static_cast<uint32_t>(text.size());
    source.endSeen = c.endSeen;
    source.nesting = c.nesting;
    source.ignoreDepth = c.ignoreDepth;
    EXPECT_EQ(ScanTrace(scanner_, c.mode, c.reservedSet, source), c.expected);
    // Nothing rejected is consumed.
    if (source.token == 0) {
      EXPECT_EQ(source.tokenLength, 0);
    }
  }
}

TEST_F(ScannerCases, OnlyTheMainInputEndsTheInstance) {
  // In the instance's mode the end of the bottom source is InstanceEnd;
  // the end of a source above it stays EndOfSource.
  InputSource main;
  main.endSeen = 1;
  EXPECT_EQ(scanner_.Scan(21, 0, main), token::InstanceEnd);
  InputSource entity;
  entity.endSeen = 1;
  entity.next = &main;
  EXPECT_EQ(scanner_.Scan(21, 0, entity), token::EndOfSource);
  EXPECT_EQ(scanner_.Scan(16, 0, main), token::EndOfSource);
}

TEST_F(ScannerCases, IgnoredSectionsCountTheirMarkedSections) {
  std::u16string text = u"<![ a [ <![ b [ ]]> ]]>";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = static_cast<uint32_t>(text.size());
  source.endSeen = 1;
  source.nesting = 2;
  std::vector<uint32_t> depths;
  while (scanner_.Scan(11, 0, source) == token::IgnoredChars) {
    source.Consume();
    depths.push_back(source.ignoreDepth);
  }
  EXPECT_EQ(depths, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 0}));
  EXPECT_EQ(source.nesting, 2u);
}

// Lines and columns are counted when asked for, over all that was consumed
// since: one count after many tokens gives what a count after each does,
// and a count before the text moves keeps the place across the move.
TEST_F(ScannerCases, ConsumeMovesOnAndCountGivesLinesColumnsAndBrackets) {
  std::u16string text = u"ab\r[[]]]";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = static_cast<uint32_t>(text.size());
  source.token = token::Text;
  source.tokenLength = 2;
  source.Consume();
  source.Count(u'\r');
  EXPECT_EQ(source.column, 2u);
  source.token = token::Separator;
  source.tokenLength = 1;
  source.Consume();
  source.Count(u'\r');
  EXPECT_EQ(source.line, 1);
  EXPECT_EQ(source.column, 0u);
  for (int16_t t : {token::DSO, token::DSO, token::MSC, token::DSC, token::MSC}) {
    source.token = t;
    source.tokenLength = t == token::MSC ? 2 : 1;
    source.Consume();
  }
  // The last MSC finds no brackets open: the count stays at 0.
  EXPECT_EQ(source.nesting, 0u);
  EXPECT_EQ(source.count, 0u);
  EXPECT_EQ(source.start, 8u);
  EXPECT_EQ(source.token, 0);
  source.Count(u'\r');
  EXPECT_EQ(source.line, 1);
  EXPECT_EQ(source.column, 5u);

  // Two lines and a half consumed at once, then the unread rest moved to
  // the buffer's start.
  std::u16string lines = u"one\rtwo\rthree";
  InputSource moved;
  moved.buffer = lines.data();
  moved.capacity = moved.count = static_cast<uint32_t>(lines.size());
  moved.tokenLength = 10;
  moved.Consume();
  moved.Rebase(u'\r');
  lines.erase(0, moved.start);
  moved.start = 0;
  moved.tokenLength = 2;
  moved.Consume();
  moved.Count(u'\r');
  EXPECT_EQ(moved.line, 2);
  EXPECT_EQ(moved.column, 4u);
}

TEST_F(ScannerCases, StatesOutsideTheGrammarGiveNoToken) {
  std::u16string text = u"x";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = 1;
  EXPECT_EQ(scanner_.NextToken(kStateCount, source), 0);
  EXPECT_EQ(scanner_.NextToken(-1, source), 0);
  const int state = 6;
  ASSERT_EQ(kStateMode[state], 17);
  EXPECT_EQ(scanner_.NextToken(state, source), token::Name);
}

TEST(Scanner, WithoutASyntaxItRecognisesNothing) {
  Scanner scanner;
  EXPECT_FALSE(scanner.Build(nullptr));
  std::u16string text = u"x";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = 1;
  EXPECT_EQ(scanner.Scan(17, 0, source), 0);
}

}  // namespace
}  // namespace vx::sgml

namespace vx::sgml {
namespace {

// A copy of the default syntax with one delimiter replaced.
struct EditedSyntax {
  explicit EditedSyntax(int token, std::u16string text) : delimiter(std::move(text)) {
    syntax = *DefaultSyntax();
    for (int i = 0; i < kGeneralDelimiterCount; ++i) delimiters[i] = syntax.Delimiters[i];
    delimiters[token - token::AND] = delimiter.c_str();
    syntax.Delimiters = delimiters;
  }
  std::u16string delimiter;
  const char16_t* delimiters[kGeneralDelimiterCount];
  ConcreteSyntax syntax;
};

TEST(Scanner, BuildFailsWhenATableWouldNotFit) {
  ASSERT_NE(DefaultSyntax(), nullptr);
  Scanner scanner;
  // A state per unit, each of four units: past the table's 65,535 units.
  EditedSyntax wide(token::COM, std::u16string(20000, u'-'));
  EXPECT_FALSE(scanner.Build(&wide.syntax));
  // Past the node numbers.
  EditedSyntax many(token::COM, std::u16string(70000, u'-'));
  EXPECT_FALSE(scanner.Build(&many.syntax));
  std::u16string text = u"--";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = 2;
  EXPECT_EQ(scanner.Scan(17, 0, source), 0);
  // A long delimiter that fits is recognised whole.
  EditedSyntax longer(token::COM, std::u16string(200, u'-'));
  ASSERT_TRUE(scanner.Build(&longer.syntax));
  text = std::u16string(201, u'-');
  source = InputSource{};
  source.buffer = text.data();
  source.capacity = source.count = 201;
  EXPECT_EQ(ScanTrace(scanner, 17, 0, source), "COM 200, MINUS 1, EndOfSource 0");
}

TEST(Scanner, BuildFailsCleanlyWithoutMemory) {
  ASSERT_NE(DefaultSyntax(), nullptr);
  Scanner scanner;
  // Fail one allocation after another, at growing distances, until the
  // build gets through; the sanitizer build checks that nothing leaks.
  int failures = 0;
  for (uint32_t n = 1;; n += 1 + n / 8) {
    FailNthAllocation(n);
    const bool built = scanner.Build(DefaultSyntax());
    FailNthAllocation(0);
    if (built) break;
    ++failures;
  }
  EXPECT_GT(failures, 0);
  std::u16string text = u"<!ELEMENT";
  InputSource source;
  source.buffer = text.data();
  source.capacity = source.count = 9;
  EXPECT_EQ(scanner.Scan(19, 0, source), token::MdoElement);
}

}  // namespace
}  // namespace vx::sgml
