// Instances in, output with the recorder's markers out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/io/io_block.h"
#include "converter/output/table_hooks.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/converter/instance/instance_fixture.h"

namespace sg2prs::testing_instance {
namespace {

struct Row {
  const char* Input;
  const char* Output;
  bool ShortTag = false;
};

// Rows written inside a paragraph after its first data.
constexpr const char* kInP = "<p>x";
constexpr const char* kInPOutput = "{+p}{#}x";

class InstanceRows : public InstanceTest {
 protected:
  void CheckRows(const std::vector<Row>& rows, bool insideP) {
    for (const Row& row : rows) {
      const std::string input = std::string(insideP ? kInP : "") + row.Input;
      const ScanResult result = Scan(input, row.ShortTag);
      EXPECT_EQ(result.Result, kEndOfInput) << row.Input;
      EXPECT_EQ(result.Output, std::string(insideP ? kInPOutput : "") + row.Output) << row.Input;
    }
  }
};

TEST_F(InstanceRows, WholeDocuments) {
  CheckRows(
      {
          {"<p>a < b</p>", "{+p}{#}a << b{-p}"},
          {"<p center>", "{+p align=center}"},
          {"<p foo bar>", "{+p UNKNOWN-0=foo UNKNOWN-1=bar}"},
          {"<p align=\"a\nb\">", "{+p align=a b}"},
          {"<p align='a\r\nb\tc\n\rd'>", "{+p align=a b c d}"},
          {"<p>\r\nx", "{+p}\r{#}\nx"},
          {"  \r\n<p>x</p>", "{+p}{#}x{-p}"},
          {"<p>x</b></p>", "{+p}{#}x{-p}"},
          {"<ul>\n <li>x</ul>", "{+ul}\n {+li}{#}x{-ul}"},
          {"<p>x<br>y", "{+p}{#}x{+br}{o br}{c br}{#}y"},
          {"<code><b>x</b></code>", "{+code}{#}<<b>>x<</b>>{-code}"},
          {"<code>a<b>x</code>", "{+code}{#}a<<b>>x{-code}"},
          {"<P ALIGN=Right>", "{+p ALIGN=Right}"},
      },
      false);
  EXPECT_EQ(Scan(std::string("<p align='a\0b'>", 16)).Output, "{+p align=ab}");
}

TEST_F(InstanceRows, InsideAParagraph) {
  CheckRows(
      {
          {"&lt;b&gt;", "<<b>>"},
          {"&quot;", "\""},
          {"&amp;&eacute;", "&<@233>"},
          {"&eacute x", "<@233> x"},
          {"&#233;", "<@233>"},
          {"&#65;", "A"},
          {"&#65x", "Ax"},
          {"&#x41;", "&#x41;"},
          {"&#8217;", "&#8217;"},
          {"&#0;&#256;&#000000065;&#RE;", "&#0;&#256;&#000000065;&#RE;"},
          {"&#13;y", "\r\ny"},
          {"AT&T &nbsp; &ext;", "AT&T &nbsp; &ext;"},
          {"&empty;y", "y"},
          {"&bold;", "{+b}{#}bold{-b}"},
          {"<!-- a -- -- b -->", "<!-- a -- -- b -->"},
          {"<!-- a -- x>", "<<!-- a -- x>>"},
          {"<!>y", "y"},
          {"<?pi <x>y", "<?pi <x>y"},
          {"<b>a\r\nb</b>", "{+b}{#}a b{-b}"},
          {"<b/bold/", "{+b}{#}bold{-b}", true},
          {"<b/bold/", "<<b/bold/"},
          {"<b>y</>z", "{+b}{#}y{-b}{#}z", true},
          {"<b>y<>z", "{+b}{#}y{+b}{#}z", true},
          {"<b>y</b<b>z", "{+b}{#}y{-b}{+b}{#}z", true},
          {"\x01\x1F\xE9", "<@233>"},
          {"<zz>", "<<zz>>"},
          {"</b x>", "<</b x>>"},
          {"<b x=\"y", "<<b x=\"y"},
      },
      true);
}

// Marked sections: the declaration and the "]]>" write nothing; the
// status decides what the content is. The scans here have no prolog, so a
// parameter entity is one the prolog did not declare: no keyword.
TEST_F(InstanceRows, MarkedSections) {
  CheckRows(
      {
          {"<![ IGNORE [<b>y</b>]]>z", "z"},
          {"<![ CDATA [<b>y</b>]]>", "<<b>>y<</b>>"},
          {"<![CDATA[&amp;&#65;<!-- c --><?pi>]]>", "&amp;&#65;<<!-- c -->><<?pi>>"},
          {"<![RCDATA[&amp;&#65;&bold;<b>]]>", "&A<<b>>bold<</b>><<b>>"},
          {"<![RCDATA[&nbsp;]]>", "&nbsp;"},
          {"<![ INCLUDE [<b>y</b>]]>z", "{+b}{#}y{-b}{#}z"},
          {"<![[<b>y</b>]]>z", "{+b}{#}y{-b}{#}z"},
          {"<![ TEMP [y]]>", "y"},
          {"<![ %x; [<b>y</b>]]>", "{+b}{#}y{-b}"},
          {"<![ cdata [<b>]]>", "<<b>>"},
          // The strongest keyword holds.
          {"<![ INCLUDE CDATA [<b>]]>", "<<b>>"},
          {"<![ CDATA IGNORE [<b>]]>z", "z"},
          {"<![ RCDATA CDATA TEMP [&amp;]]>", "&amp;"},
          {"<![ INCLUDE RCDATA [&amp;<b>]]>", "&<<b>>"},
          {"<![ -- c -- CDATA\r\n-- d--[<b>]]>", "<<b>>"},
          // Nested sections in an ignored one are counted; a CDATA section
          // ends at its first "]]>".
          {"<![ IGNORE [<![ CDATA [ ]]> <b>y</b> ]]>z", "z"},
          {"<![IGNORE[<![IGNORE[]]]>]]]]>z", "z"},
          {"<![CDATA[a]]b]]]>", "a]]b]"},
          {"<![CDATA[a]]>]]>", "a]]>>"},
          {"<![INCLUDE[<![CDATA[<b>]]>]]>]]>", "<<b>>]]>>"},
          {"<![INCLUDE[a]]>]]>", "a]]>>"},
          {"a]]>b", "a]]>>b"},
          {"<![CDATA[]]>z", "z"},
          // Record ends are data as anywhere.
          {"<![CDATA[a\r\nb]]>", "a\r\nb"},
          {"<b><![CDATA[a\r\nb]]></b>", "{+b}{#}a b{-b}"},
          // Malformed declarations are text.
          {"<![ FOO [y]]>", "<<![ FOO [y]]>>"},
          {"<![ CDATA y", "<<![ CDATA y"},
          {"<![ % [y", "<<![ % [y"},
          {"<![ -- c [y", "<<![ -- c [y"},
          // Cut off by the end of the input.
          {"<![CDATA[a<b>", "a<<b>>"},
          {"<![IGNORE[a<b>", ""},
      },
      true);
  CheckRows(
      {
          // No null end tag inside a CDATA section.
          {"<b/<![CDATA[a/b]]>/", "{+b}{#}a/b{-b}", true},
          // Only an end tag is markup in declared CDATA content.
          {"<code><![CDATA[x]]></code>", "{+code}{#}<<![CDATA[x]]>>{-code}"},
          {"<![CDATA[ \r\n ]]><p>x", "{+p}{#}x"},
      },
      false);
}

TEST_F(InstanceRows, RecoveriesAreLoggedWithTheirStatus) {
  Scan("<p>a < b &nbsp; <zz> <b");
  const std::vector<std::pair<Status, std::int64_t>> expected = {
      {kMarkupSyntax, 5}, {kNotMarkup, 9}, {kNotMarkup, 16}, {kEndOfInput, 21}};
  EXPECT_EQ(recorder_.Recoveries, expected);
}

TEST_F(InstanceRows, OverlongMarkupIsText) {
  const std::string name(102, 'n');
  EXPECT_EQ(Scan("<p>x<" + name + ">").Output, "{+p}{#}x<<" + name + ">>");
  EXPECT_EQ(recorder_.Recoveries.back().first, kMarkupSyntax);
  EXPECT_EQ(Scan("<p>x<p" + std::string(101, 'a') + ">").Output.substr(0, 12), "{+p}{#}x<<pa");

  // 2049 bytes of list: a name of 1, its NUL, a value of 2045, its NUL, the end.
  const std::string fits = "<p a='" + std::string(2045, 'v') + "'>";
  EXPECT_EQ(Scan(fits).Output, "{+p a=" + std::string(2045, 'v') + "}");
  const std::string over = "<p a='" + std::string(2046, 'v') + "'>";
  EXPECT_EQ(Scan("<p>x" + over).Output, "{+p}{#}x<" + over + ">");
  EXPECT_EQ(recorder_.Recoveries.back().first, kMarkupSyntax);
  // A processing instruction without ">" within 2048 bytes.
  const std::string pi = "<?" + std::string(2048, 'i');
  EXPECT_EQ(Scan("<p>x" + pi + ">").Output, "{+p}{#}x<" + pi + ">>");
}

TEST_F(InstanceRows, Regressions) {
  // A failed CONREF tag leaves nothing for the next element.
  EXPECT_EQ(Scan("<xref target=a %><p>y").Output, "{#}<<xref target=a %>>{+p}{#}y");
  // Markup that runs out of an entity text is text, and the scan ends.
  EXPECT_EQ(Scan("<p>x&tag;>x").Output, "{+p}{#}x<<b>>x");
  // A name across the edge of the entity's first block.
  const std::string text = std::string(2045, 'a') + "&eacute;" + "tail";
  EXPECT_EQ(ScanWith(std::string(kScannerLgc) + "entity long \"" + text + "\"\n", "<p>x&long;").Output,
            "{+p}{#}x" + std::string(2045, 'a') + "<@233>tail");
  // A failed comment inside a span at the end of the file, long enough to
  // have reached the file: no stale bytes after the text.
  const std::string comment = "<!-- " + std::string(3000, 'c') + " -- x";
  EXPECT_EQ(Scan("<p>x<b>y" + comment).Output, "{+p}{#}x{+b}{#}y<<" + comment.substr(1));
  // A failed "<" as the first data: its data event once.
  EXPECT_EQ(Scan("<p><").Output, "{+p}{#}<<");
}

TEST_F(InstanceRows, SelfReferenceStopsAtTheCap) {
  const ScanResult result = Scan("<p>x&self;y");
  EXPECT_EQ(result.Output, "{+p}{#}x&self;y");
  EXPECT_EQ(recorder_.Recoveries.size(), 1u);
}

TEST_F(InstanceRows, FailedWriteEndsTheScanAtOnce) {
  platform::SetWriteBudget(0);
  const ScanResult result = Scan("<p>" + std::string(2 * kIoBlockSize, 'x'));
  platform::SetWriteBudget(-1);
  EXPECT_EQ(result.Result, kShortWrite);
}

TEST_F(InstanceRows, EmptyInputEnds) { EXPECT_EQ(Scan("").Result, kEndOfInput); }

using TablePasses = TablePassTest;

TEST_F(TablePasses, MeasuringPassSendsEventsAndWritesNoByte) {
  pass_ = kMeasuringPass;
  const ScanResult result = Scan("<p>x &eacute; <!-- c --><?pi>\r\n</p>");
  EXPECT_EQ(result.Output, "");  // the table engine takes every element in this pass
  // The same events as the writing pass will send, the data event included.
  const std::vector<std::string> expected = {"{+p}", "{#}", "{-p}"};
  EXPECT_EQ(recorder_.Log, expected);
}

TEST_F(TablePasses, WritingPassDropsRecordEndsOutsideCellText) {
  pass_ = kWritingPass;
  EXPECT_EQ(Scan("<p>a\r\nb</p>").Output, "{+p}{#}ab{-p}");
  inCellText_ = true;
  EXPECT_EQ(Scan("<p>a\r\nb</p>").Output, "{+p}{#}a\r\nb{-p}");
}

}  // namespace
}  // namespace sg2prs::testing_instance
