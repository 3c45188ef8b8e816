// Conversions at the limits: many elements, long paths of conditions, long
// values, deep nesting, refused mapping files, and every allocation refused
// in turn.
#include <gtest/gtest.h>

#include <string>

#include "converter/driver/export.h"
#include "converter/io/io_block.h"
#include "converter/session/settings.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"
#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_output {
namespace {

TEST(ConversionLimits, SeventyThousandElementsKeepTheirInstances) {
  // Past 65,536 output entries the last element still finds its own values.
  std::string document = "<doc>";
  std::string expected;
  for (int i = 0; i < 69999; ++i) {
    document += "<p>x";
    expected += "x";
  }
  document += "<p align=right>x</doc>";
  expected += "[right]x";
  const Converted result =
      Convert("element doc - - (p+)\nelement p - O (#PCDATA)\nattlist p align (left|right) left\n",
              "rule p[align=right]\n start text \"[\"\n start attr align up 0\n start text \"]\"\n", document);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Bytes, expected);
  EXPECT_TRUE(result.Violations.empty());
}

TEST(ConversionLimits, AHundredThousandElementsKeepASmallJournal) {
  // Each step's records are dropped once no rewind can reach them, so the
  // journal never leaves its buffer, however long the document.
  std::string document = "<doc>", expected;
  for (int i = 0; i < 50000; ++i) {
    document += "<s><p>x</s>";
    expected += "x";
  }
  document += "</doc>";
  const Converted result = Convert("element doc - - (s+)\nelement s - - (p+)\nelement p - O (#PCDATA)\n",
                                   "rule p\n start text \"\"\n", document);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Bytes, expected);
  EXPECT_TRUE(result.Violations.empty());
  EXPECT_EQ(result.MostJournalSpill, 0u);
}

TEST(ConversionLimits, APathOfThreeHundredConditions) {
  std::string path, document;
  for (int i = 0; i < 300; ++i) {
    path += (i ? " > " : "") + std::string("x[a=1]");
    document += "<x>";
  }
  const Converted result = Convert("element x - O (x|#PCDATA)*\nattlist x a CDATA \"1\"\n",
                                   "rule " + path + "\n start text \"deep\"\n", document + "t");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Bytes, "deept");
  EXPECT_EQ(result.DeepestContext, 301);
}

TEST(ConversionLimits, ALongValueIsComparedWhole) {
  // Its first hundred bytes are a value name; the value is not.
  const std::string name(100, 'v');
  const std::string lgc = "element doc - - (p+)\nelement p - O (#PCDATA)\nattlist p id CDATA #IMPLIED\n";
  const std::string mapping = "rule p[id=" + name + "]\n start text \"M\"\nrule p\n start text \"-\"\n";
  EXPECT_EQ(Convert(lgc, mapping, "<doc><p id=\"" + std::string(2000, 'v') + "\">a</doc>").Bytes, "-a");
  EXPECT_EQ(Convert(lgc, mapping, "<doc><p id=\"" + name + "\">a</doc>").Bytes, "Ma");
}

TEST(ConversionLimits, FiveHundredNestedElementsEndTheConversion) {
  std::string document;
  for (int i = 0; i < 500; ++i) document += "<x>";
  const Converted result = Convert("element x - O (x|#PCDATA)*\n", "rule x\n start text \"+\"\n", document + "t");
  EXPECT_EQ(result.Status, 43);
  EXPECT_TRUE(result.Violations.empty());
}

// An event that takes the element engine more rounds than its bound ends the
// conversion with 2 and no output: a compiled DTD that led the engine round
// in a circle would otherwise hold the host for ever. The bound is lowered
// here so that an ordinary implied start tag passes it.
TEST(ConversionLimits, AnEventPastTheEnginesBoundEndsTheConversion) {
  const std::string lgc = "element doc - - (sec)\nelement sec - O (p)\nelement p - O (#PCDATA)\n";
  const std::string mapping = "rule p\n start text \"P\"\n";
  EXPECT_EQ(Convert(lgc, mapping, "<doc>text</doc>").Status, 0);
  Settings.StartTagRoundLimit = 2;
  const Converted result = Convert(lgc, mapping, "<doc>text</doc>");
  Settings.StartTagRoundLimit = ConverterSettings{}.StartTagRoundLimit;
  EXPECT_EQ(result.Status, 2);
  EXPECT_FALSE(result.OutputExists);
  EXPECT_EQ(result.TemporaryFilesLeft, 0);
}

TEST(ConversionLimits, RefusedMappingFilesLeaveNothing) {
  const std::string lgc = "element doc - - (#PCDATA)\n";
  std::string tooNew = BuildMapping("element doc\n");
  tooNew[10] = 3;  // the major version
  for (const std::string& file : {std::string(), std::string("not a mapping file"), tooNew}) {
    const Converted result = ConvertWithMappingBytes(lgc, file, "<doc>a</doc>");
    EXPECT_EQ(result.Status, 36);
    EXPECT_EQ(result.MessagesShown, 1u);  // the mapping file's refusal
    EXPECT_FALSE(result.OutputExists);
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
  }
}

// A disk that fills up and gets its space back during the run: one write of
// the output is refused after its first ten bytes, and every later write
// goes out. The bytes refused are lost wherever that write came from (a
// rule's text, a span, character data), so the conversion is no whole one:
// it ends with 14 and the message, and keeps no output.
TEST(ConversionLimits, BytesRefusedByADiskThatFreesSpaceEndTheConversion) {
  struct Row {
    const char* Name;
    std::string Lgc, Mapping, Document;
  };
  std::string paragraphs = "<doc>", spans = "<doc>";
  for (int i = 0; i < 400; ++i) paragraphs += "<p></p>";
  for (int i = 0; i < 20000; ++i) spans += "<w></w>";
  const Row rows[] = {
      {"a rule's text", "element doc - - (p*)\nelement p - - (#PCDATA)\n",
       "rule p\n start text \"" + std::string(300, 't') + "\"\n", paragraphs + "</doc>"},
      {"a span", "element doc - - (w*)\nelement w - - (#PCDATA)\n", "class 2 d\nclass 3 W\n", spans + "</doc>"},
      {"character data", "element doc - - (#PCDATA)\n", "element doc\n", "<doc>" + std::string(100000, 'x') + "</doc>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string mapping = BuildMapping(row.Mapping);
    const Converted clean = ConvertWithMappingBytes(row.Lgc, mapping, row.Document);
    ASSERT_EQ(clean.Status, 0);
    ASSERT_GT(clean.Bytes.size(), kIoBlockSize);  // the refused write is not the last
    // The mapping file's copy goes out first.
    platform::SetWriteBudget(static_cast<std::int64_t>(mapping.size()) + 10, 1);
    const Converted result = ConvertWithMappingBytes(row.Lgc, mapping, row.Document);
    platform::SetWriteBudget(-1);
    EXPECT_EQ(result.Status, 14);
    EXPECT_EQ(result.Messages.size(), 1u);
    const std::string message = result.Messages.empty() ? "" : result.Messages[0];
    EXPECT_TRUE(message.starts_with("Error Writing File: Cannot write file ")) << message;
    EXPECT_TRUE(message.ends_with("/out.txt\n\nThe disk drive is full")) << message;
    EXPECT_FALSE(result.OutputExists);
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
  }
}

TEST(ConversionLimits, TheSameConversionTwiceGivesTheSameBytes) {
  const std::string lgc = "element doc - - (p+)\nelement p - O (#PCDATA)\n";
  const std::string mapping = "class 2 d\nclass 3 W\nrule p\n start paragraph \"P\"\n start text \"x\"\n";
  const Converted first = Convert(lgc, mapping, "<doc><p>a<p>b</doc>");
  const Converted second = Convert(lgc, mapping, "<doc><p>a<p>b</doc>");
  EXPECT_EQ(first.Status, 0);
  EXPECT_EQ(first.Bytes, "<$!xa><$!xb>");
  EXPECT_EQ(second.Bytes, first.Bytes);
}

// Every allocation of a conversion refused in turn: the conversion ends
// with 2 or 36, or it gives the very bytes of the conversion that nothing
// refused (a refusal must never cost an element, a rule or a table quietly);
// nothing stays alive, no temporary file stays behind.
void SweepRefusedAllocations(const std::string& lgc, const std::string& mapping, const std::string& document) {
  platform::FailAllocations(0);
  const Converted clean = Convert(lgc, mapping, document);
  const std::uint64_t attempts = platform::AttemptsSinceArmed();
  ASSERT_EQ(clean.Status, 0);
  ASSERT_FALSE(clean.Bytes.empty());
  for (std::uint64_t nth = 1; nth <= attempts; ++nth) {
    SCOPED_TRACE(nth);
    const platform::HeapStats before = platform::GetHeapStats();
    platform::FailAllocations(nth);
    const Converted result = Convert(lgc, mapping, document);
    platform::FailAllocations(0);
    if (result.Status == 0) {
      EXPECT_EQ(Visible(result.Bytes), Visible(clean.Bytes));
    } else {
      EXPECT_TRUE(result.Status == 2 || result.Status == 36) << result.Status;
    }
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
    const platform::HeapStats after = platform::GetHeapStats();
    EXPECT_EQ(after.LiveHeaps, before.LiveHeaps);
    EXPECT_EQ(after.LiveBlocks, before.LiveBlocks);
  }
}

// A row that reaches every part of the output stage: conditions, remembered
// and default values, spans, inheritance, an EMPTY element.
TEST(ConversionLimits, EveryRefusedAllocationEndsCleanly) {
  const std::string lgc =
      "element doc - - (sec+)\n"
      "element sec - O (p*)\n"
      "element p - O (#PCDATA|em|img)*\n"
      "element em - - (#PCDATA)\n"
      "element img - O EMPTY\n"
      "attlist sec lang CDATA #CURRENT\n"
      "attlist p align (left|right) left\n"
      "attlist img src CDATA #IMPLIED\n";
  const std::string mapping =
      "class 2 d\nclass 5 W\n"
      "root\n start text \"R\"\n"
      "rule sec[lang=fr] > p[align=right]\n start paragraph \"FrRight\"\n"
      "rule p\n start paragraph \"P\"\n start attr lang up 1\n end text \"?\" inherit\n"
      "rule img\n start text \"<\"\n start attr src up 0\n start text \">\"\n"
      "rule em\n start span \"B\"\n end span \"B\"\n";
  const std::string document = "<doc><sec lang=fr><p align=right>a<em>b</em><img src=i.png><p>c<sec><p>d</doc>";
  const Converted clean = Convert(lgc, mapping, document);
  ASSERT_EQ(clean.Status, 0);
  // p reads its parent's value, so its groups are found afresh at every
  // event and its end group, whose entry then holds no start group, keeps
  // its own text.
  ASSERT_EQ(Visible(clean.Bytes), Visible("@FrRight = a<$!b><i.png>\r\n\r\n@P = frc?\r\n\r\n@P = frd?"));

  SweepRefusedAllocations(lgc, mapping, document);
}

std::string Nested(int depth) {
  std::string document;
  for (int i = 0; i < depth; ++i) document += "<x>";
  return document + "t";
}

// Seventy open elements: their token and occurrence sets, the engine's model
// indexes, a mapping context each, names bound and rule groups loaded.
TEST(ConversionLimits, EveryRefusedAllocationInDeepNestingFailsOrChangesNothing) {
  SweepRefusedAllocations("element x - O (x|#PCDATA)*\n",
                          "rule x\n start text \"(\"\n end text \")\"\n"
                          "rule x > x\n start text \"[\"\n end text \"]\"\n",
                          Nested(70));
}

// An HTML table, read twice, whose tbody is implied after a column group
// that can match nothing; a rule with a condition reads an attribute.
TEST(ConversionLimits, EveryRefusedAllocationInATableFailsOrChangesNothing) {
  SweepRefusedAllocations(
      "models html\n"
      "doctype html\n"
      "element html O O (head, body)\n"
      "element head O O (title)\n"
      "element title - - (#PCDATA)\n"
      "element body O O (p|table)*\n"
      "element table - - (caption?, (col*|colgroup*), thead?, tfoot?, tbody+)\n"
      "element caption - - (#PCDATA)\n"
      "element col - O EMPTY\n"
      "element colgroup - O (col)*\n"
      "element (thead|tfoot) - O (tr)+\n"
      "element tbody O O (tr)+\n"
      "element tr - O (th|td)+\n"
      "element (th|td) - O (#PCDATA|p)*\n"
      "element p - O (#PCDATA)\n"
      "attlist table border CDATA #IMPLIED\n"
      "attlist td colspan NUMBER 1\n"
      "attlist p class CDATA #IMPLIED\n",
      "rule p\n start paragraph \"P\"\n"
      "rule p[class=n]\n start paragraph \"N\"\n start attr class up 0\n"
      "rule title\n start paragraph \"Title\"\n",
      "<title>t</title><p class=n>before<table border=1><caption>c</caption><tr><td>a<td>b"
      "<tr><td colspan=2>c</table><p>after");
}

}  // namespace
}  // namespace sg2prs::testing_output
