// Whole conversions through SGMLToPressling: per row a document, its LGC and
// mapping descriptions and the exact bytes expected, worked out by hand from
// what each rule and action writes.
#include <gtest/gtest.h>

#include <string>

#include "converter/session/settings.h"
#include "tests/converter/output/conversion_fixture.h"

namespace sg2prs::testing_output {
namespace {

// Element ids: 0, 1, the nested group of sec as 2, then doc 3, title 4,
// sec 5, p 6, em 7, list 8, item 9, img 10.
constexpr const char* kDtd =
    "doctype doc\n"
    "element doc - - (title?, sec+)\n"
    "element title - O (#PCDATA)\n"
    "element sec - O (title?, (p|list)*)\n"
    "element p - O (#PCDATA|em|img)*\n"
    "element em - - (#PCDATA|em)*\n"
    "element list - - (item+)\n"
    "element item - O (#PCDATA|em)*\n"
    "element img - O EMPTY\n"
    "attlist sec lang CDATA #CURRENT\n"
    "attlist sec id CDATA #IMPLIED\n"
    "attlist sec align CDATA \"center\"\n"
    "attlist p align (left|right) left\n"
    "attlist em role CDATA #IMPLIED\n"
    "attlist img src CDATA #IMPLIED\n";

// The mapping element names, so that every row's ids are the same.
constexpr const char* kNames = "element doc title sec p em list item img\n";

struct Row {
  const char* Name;
  std::string Mapping;
  std::string Document;
  std::string Expected;
  std::string Dtd = kDtd;
};

void RunRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const Converted result = Convert(row.Dtd, std::string(kNames) + row.Mapping, row.Document);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Visible(result.Bytes), Visible(row.Expected));
    EXPECT_TRUE(result.Violations.empty()) << result.Violations.front();
    EXPECT_EQ(result.TemporaryFilesLeft, 0);
  }
}

TEST(ConversionRows, ParagraphsAndTexts) {
  RunRows({
      {"the worked example", "rule para\n start paragraph \"Body\"\n", "<para>Hello</para>", "@Body = Hello",
       "element para - - (#PCDATA)\n"},
      {"two paragraphs", "rule para\n start paragraph \"Body\"\n", "<doc><para>a</para><para>b</para></doc>",
       "@Body = a\r\n\r\n@Body = b", "element doc - - (para+)\nelement para - O (#PCDATA)\n"},
      {"a text before the first tag", "rule doc\n start text \"X\"\nrule p\n start paragraph \"P\"\n",
       "<doc><sec><p></doc>", "X\r\n\r\n@P = "},
      {"a break", "rule p\n start break\n", "<doc><sec><p>a</doc>", "<R>a"},
      {"an accented letter in a text", "rule p\n start text \"caf\\xE9\"\n", "<doc><sec><p>a</doc>", "caf<@233>a"},
      {"escaped bytes in a long text", "rule p\n start text \"0123456789\\xE9abcdefgh\\xFFijklmnopq\\x80\"\n",
       "<doc><sec><p>a</doc>", "0123456789<@233>abcdefgh<@255>ijklmnopq<@128>a"},
      {"a text ends at a zero byte", "rule p\n start text \"abcdefghijk\\x00lmnopqrstu\"\n", "<doc><sec><p>a</doc>",
       "abcdefghijka"},
      {"an EMPTY element's reference", "rule img\n start text \"<ref \"\n start attr src up 0\n start text \">\"\n",
       "<doc><sec><p>a<img src=\"x.png\">b</doc>", "a<ref x.png>b"},
      {"a value with \"<\" goes out as it is",
       "rule img\n start text \"<ref \"\n start attr src up 0\n start text \">\"\n",
       "<doc><sec><p><img src=\"a<b\"></doc>", "<ref a<b>"},
      {"the document element after text at the document level", "rule doc\n start text \"{\"\n end text \"}\"\n",
       "x<doc></doc>", "x{}"},
      {"start and end texts of nested elements",
       "rule sec\n start text \"[\"\n end text \"]\"\nrule p\n start text \"(\"\n end text \")\"\n",
       "<doc><sec><p>a<p>b<sec><p>c</doc>", "[(a)(b)][(c)]"},
  });
}

TEST(ConversionRows, Scoring) {
  RunRows({
      {"title in doc and in sec",
       "rule doc > title\n start paragraph \"DocTitle\"\nrule sec > title\n start paragraph \"SecTitle\"\n",
       "<doc><title>A<sec><title>B</doc>", "@DocTitle = A\r\n\r\n@SecTitle = B"},
      {"the longest path", "rule p\n start text \"1\"\nrule sec > p\n start text \"2\"\nrule em\n start text \"3\"\n",
       "<doc><sec><p>a</doc>", "2a"},
      {"the earliest of equal paths", "rule p\n start text \"1\"\nrule p\n start text \"2\"\n", "<doc><sec><p>a</doc>",
       "1a"},
      {"the event's own qualifier on ties",
       "rule p qualifier S\n start text \"s\"\nrule p qualifier Q\n start text \"q\"\n", "<doc><sec><p>a<p>b</doc>",
       "qasb"},
      {"the first table beats a longer path in the third",
       "rule sec > p\n start text \"3\"\nrule p[align=left]\n start text \"1\"\n", "<doc><sec><p>a</doc>", "1a"},
      // The any element's entry comes first and serves every element; its
      // rule's path is patched to name p (mapping id 5).
      {"an any-element index entry first",
       "rule *\n start text \"any\"\nrule p\n start text \"own\"\nset steps 0 u16 5\n", "<doc><sec><title>t<p>a</doc>",
       "tanya"},
  });
}

// The tables are tried in order, first, second, third: a match in an
// earlier table ends the search, whatever the paths of the later ones.
TEST(ConversionRows, RuleTables) {
  RunRows({
      {"a rule of the second table", "rule p[align=right] table second\n start text \"2\"\n",
       "<doc><sec><p align=right>a<p>b</doc>", "2ab"},
      // Rules of the first two tables are matched only in a file that has
      // the condition tables: em's rule brings them.
      {"a rule without conditions in the second table",
       "rule p table second\n start text \"2\"\nrule em[role=x]\n start text \"E\"\n", "<doc><sec><p>a</doc>", "2a"},
      {"a file without condition tables", "rule p table second\n start text \"2\"\n", "<doc><sec><p>a</doc>", "a"},
      {"the first table beats a longer path in the second",
       "rule sec > p[align=left] table second\n start text \"2\"\nrule p[align=left]\n start text \"1\"\n",
       "<doc><sec><p>a</doc>", "1a"},
      {"the second table beats a longer path in the third",
       "rule doc > sec > p\n start text \"3\"\nrule p[align=left] table second\n start text \"2\"\n",
       "<doc><sec><p>a</doc>", "2a"},
      {"the second table's longest path",
       "rule p table second\n start text \"short\"\nrule sec > p table second\n start text \"long\"\n"
       "rule em[role=x]\n start text \"E\"\n",
       "<doc><sec><p>a</doc>", "longa"},
  });
}

TEST(ConversionRows, Qualifiers) {
  RunRows({
      {"the first explicit p of a section", "rule p qualifier Q\n start text \"Q\"\n",
       "<doc><sec><p>a<p>b<sec><p>c</doc>", "QabQc"},
      {"an item implied by character data", "rule item qualifier Q\n start text \"Q\"\n",
       "<doc><sec><list>text</list></doc>", "Qtext"},
      {"the first EMPTY element", "rule img\n start text \"S\"\nrule img qualifier Q\n start text \"Q\"\n",
       "<doc><sec><p><img><img></doc>", "QS"},
  });
}

TEST(ConversionRows, Conditions) {
  RunRows({
      {"the element's own attribute",
       "rule p[align=right]\n start paragraph \"Right\"\nrule p\n start paragraph \"Plain\"\n",
       "<doc><sec><p align=right>a<p>b</doc>", "@Right = a\r\n\r\n@Plain = b"},
      {"an ancestor's attribute", "rule sec[lang=fr] > p\n start text \"fr:\"\n",
       "<doc><sec lang=fr><p>a<sec lang=de><p>b</doc>", "fr:ab"},
      {"a remembered value", "rule sec[lang=fr] > p\n start text \"fr:\"\n", "<doc><sec lang=fr><p>a<sec><p>b</doc>",
       "fr:afr:b"},
      {"or-empty holds for an attribute without a value", "rule sec[lang=xx,or-empty] > p\n start text \"E:\"\n",
       "<doc><sec><p>a</doc>", "E:a"},
      {"without or-empty it fails", "rule sec[lang=xx] > p\n start text \"E:\"\n", "<doc><sec><p>a</doc>", "a"},
      {"exact: a case-only difference fails", "rule sec[lang=FR,exact] > p\n start text \"X\"\n",
       "<doc><sec lang=fr><p>a</doc>", "a"},
      {"without exact it holds", "rule sec[lang=FR] > p\n start text \"X\"\n", "<doc><sec lang=fr><p>a</doc>", "Xa"},
      // The conditions are looked up by element and attribute, not by the
      // step: swapped values match too.
      {"swapped values on the same element twice", "rule em[role=1] > em[role=2]\n start text \"X\"\n",
       "<doc><sec><p><em role=2><em role=1>a</em></em></doc>", "Xa"},
  });
}

TEST(ConversionRows, AttributeLists) {
  RunRows({
      {"tag, remembered and default values",
       "rule sec\n start attr id up 0\n start text \",\"\n start attr lang up 0\n start text \",\"\n start attr align "
       "up 0\n",
       "<doc><sec id=s1 lang=en><sec id=s2></doc>", "s1,en,centers2,en,center"},
      {"an empty value mid-list keeps the rest",
       "rule sec\n start text \"[\"\n start attr id up 0\n start text \"|\"\n start attr lang up 0\n start text "
       "\"]\"\n",
       "<doc><sec id=\"\" lang=de></doc>", "[|de]"},
      {"an implied parent writes its own default", "rule sec\n start attr align up 0\n", "<doc><p align=right>x</doc>",
       "centerx"},
      {"an ancestor's value", "rule p\n start attr id up 1\n", "<doc><sec id=top><p>x</doc>", "topx"},
  });
}

TEST(ConversionRows, Spans) {
  RunRows({
      {"W in W", "class 3 d\nclass 7 W\n", "<doc><sec><p><em>a<em>b</em>c</em></doc>", "<$!abc>"},
      // doc, 3, is the first real element.
      {"a class table without the first real element is not read", "class 7 W\n", "<doc><sec><p><em>a</em></doc>", "a"},
      {"Y in ^", "class 3 d\nclass 6 ^\nclass 7 Y\n", "<doc><sec><p>a<em>b</em></doc>", "<$Fab>"},
      {"W in Y", "class 3 d\nclass 6 Y\nclass 7 W\n", "<doc><sec><p>a<em>b</em></doc>", "<$Na<$!b>>"},
      {"a bracket span", "rule em\n start span \"Bold\"\n end span \"Bold\"\n", "<doc><sec><p><em>x</em></doc>",
       "<$[Bold>x<$]Bold>"},
      {"no paragraph tag inside a span", "class 3 d\nclass 6 W\nrule p\n start paragraph \"P\"\n",
       "<doc><sec><p>x</doc>", "<$!x>"},
      {"no paragraph tag inside a bracket span",
       "rule sec\n start span \"B\"\n end span \"B\"\nrule p\n start paragraph \"P\"\n", "<doc><sec><p>x</doc>",
       "<$[B>x<$]B>"},
  });
}

TEST(ConversionRows, Inheritance) {
  RunRows({
      {"a text of another length from the enclosing start group",
       "rule sec\n start text \"[sec]\"\nrule p\n start text \"(\"\n end text \"?\" inherit\n", "<doc><sec><p>a</doc>",
       "[sec](a[sec]"},
      {"the last of several",
       "rule sec\n start text \"1\"\n start text \"22\"\nrule p\n start text \"(\"\n end text \"?\" inherit\n",
       "<doc><sec><p>a</doc>", "122(a22"},
      {"the root group last",
       "root\n start text \"R\"\nrule sec\n start break\nrule p\n start text \"(\"\n end text \"?\" inherit\n",
       "<doc><sec><p>a</doc>", "<R>(aR"},
      {"a start packet marked for inheritance is written as it stands",
       "rule sec\n start text \"[sec]\"\nrule p\n start text \"(\" inherit\n end text \")\"\n", "<doc><sec><p>a</doc>",
       "[sec](a)"},
      {"an end packet takes an enclosing start packet that is itself marked",
       "rule sec\n start text \"[sec]\" inherit\nrule p\n start text \"(\"\n end text \"?\" inherit\n",
       "<doc><sec><p>a</doc>", "[sec](a[sec]"},
      {"a file group headed 259 runs once", "rule p\n start head 259\n start text \"once\"\n", "<doc><sec><p>a</doc>",
       "oncea"},
  });
}

// The reader keeps each rule group it has decoded; entries share it or take
// copies: a group used by many elements gives each its own instance's
// values, and an end group that inheritance rewrote (to a text of the same
// length, then of another) is whole again for the next element.
TEST(ConversionRows, GroupsUsedManyTimes) {
  RunRows({
      {"instances and inheritance",
       "rule p\n start text \"P\"\n start attr align up 0\nrule item\n start text \"II\"\n"
       "rule em\n start text \"<\"\n end text \"?\" inherit\n",
       "<doc><sec><p align=right><em>a</em><em>b</em><list><item><em>c</em></list><p><em>d</em></doc>",
       "Pright<aP<bPII<cIIPleft<dP"},
      // Groups that read an enclosing element are loaded afresh at every
      // event and handed to the caller whole when the entry lets them go.
      {"groups read again at every event", "rule p\n start attr id up 1\n end attr id up 1\n",
       "<doc><sec id=a><p>x<p>y<sec id=b><p>z</doc>", "axaayabzb"},
  });
}

// An end group's attribute actions are numbered when the element starts,
// unless the start group's last one reads an element that the mapping does
// not name: then they find no element and write nothing.
TEST(ConversionRows, EndGroupAfterAnUnnamedAncestor) {
  struct Case {
    const char* Name;
    const char* Mapping;
    const char* Expected;
  };
  const Case cases[] = {
      {"sec named", "element doc sec p\nrule p\n start attr id up 1\n end attr id up 1\n", "axa"},
      {"sec not named", "element doc p\nrule p\n start attr id up 1\n end attr id up 1\n", "ax"},
      {"the last start action reads p itself",
       "element doc p\nrule p\n start attr id up 1\n start attr align up 0\n end attr id up 1\n", "aleftxa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Converted result = Convert(kDtd, c.Mapping, "<doc><sec id=a><p>x</doc>");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Visible(result.Bytes), c.Expected);
  }
}

// Each element's list: the tag's attributes in their order, then the
// remembered ones, then the declared defaults; implied elements get no tag
// attributes.
TEST(ConversionRows, AttributeListOrder) {
  const Converted result =
      Convert(kDtd, "rule sec\n start text \"s\"\n",
              "<doc><sec id=\"\" lang=en><p align=right>a<sec id=b>c<p align=left>d<sec><p>e</doc>");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Lists, (std::vector<std::string>{
                              "doc:",
                              "sec: id= lang=en align=center",
                              "p: align=right",
                              "sec: id=b lang=en align=center",
                              "p: align=left",
                              "sec: lang=en align=center",
                              "p: align=left",
                          }));
}

// The matcher keeps what it found for an index entry and a qualifier where
// the entry's rules read nothing but the element; matching every element in
// full, as without the switch, leaves the same bytes: for rules of every
// table and qualifier, entries without rules or with a rule of no steps,
// conditions in the third table, paths, the any element's entries, groups
// that read enclosing elements or inherit, spans and paragraphs. The rows
// run one after another, so that each conversion starts without the last
// one's choices.
TEST(RuleChoices, KeptChoicesLeaveWhatMatchingEveryElementLeaves) {
  const char* const mappings[] = {
      "rule p qualifier S\n start text \"s\"\n end text \"/s\"\nrule p qualifier Q\n start text \"q\"\n end text "
      "\"/q\"\nrule em\n start text \"<\"\n end text \">\"\nrule item qualifier Q\n start text \"Q\"\n end text "
      "\"/Q\"\nrule img qualifier Q\n start text \"I\"\n",
      // p's entry has no rules, em's first rule no steps.
      "rule p\n start text \"P\"\nrule em\n start text \"E\"\nrule item\n start text \"I\"\nset index 12 u16 0\n"
      "set rules3 24 u16 0\n",
      "rule p[align=right] table third\n start text \"R\"\nrule p\n start text \"P\"\n end text \"/P\"\n",
      "rule sec > p\n start text \"1\"\nrule p\n start text \"2\"\nrule em\n start text \"e\"\nrule title\n start text "
      "\"t\"\nrule doc > title\n start text \"T\"\n",
      "rule em\n start text \"E\"\nrule *\n start text \"any\"\nrule p\n start text \"own\"\nset steps 6 u16 5\n",
      "rule sec\n start text \"[\"\n end text \"]\"\nrule p\n start attr id up 1\n end attr id up 1\nrule em\n start "
      "text \"(\"\n end text \"?\" inherit\nrule item\n start attr align up 2\n",
      "rule p[align=right]\n start text \"R\"\nrule p\n start text \"P\"\nrule em\n start text \"e\"\n end text "
      "\"/e\"\n",
      "class 3 d\nclass 7 W\nrule p\n start paragraph \"P\"\nrule em\n start span \"B\"\n end span \"B\"\nrule item\n "
      "start paragraph \"I\"\n",
  };
  const std::string document =
      "<doc><title>T<sec id=a lang=fr><title>S<p align=right>a<em>b<em>c</em></em><p>d<img><img><list><item>i<item>j"
      "<em>k</em></list><p>l<sec id=b><p>e<em>f</em><p align=right>g<list><item>m</list></doc>";
  for (const char* mapping : mappings) {
    SCOPED_TRACE(mapping);
    Converted results[2];
    for (const bool remember : {true, false}) {
      Settings.RememberRuleChoices = remember;
      results[remember] = Convert(kDtd, std::string(kNames) + mapping, document);
      Settings.RememberRuleChoices = true;
      EXPECT_TRUE(results[remember].Violations.empty()) << results[remember].Violations.front();
    }
    EXPECT_EQ(results[1].Status, 0);
    EXPECT_EQ(results[1].Status, results[0].Status);
    EXPECT_EQ(Visible(results[1].Bytes), Visible(results[0].Bytes));
  }
}

}  // namespace
}  // namespace sg2prs::testing_output
