// The start-tag and end-tag decisions, row by row: element declarations and
// instance tags in, the engine's sequence of starts and ends out. Rows
// marked ISO give what an SGML parser gives once "*" and "#any" are removed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/session/session.h"
#include "tests/converter/engine/element_trace.h"

namespace sg2prs {
namespace {

struct Row {
  const char* name;
  std::vector<std::string> declarations;
  const char* instance;
  const char* expected;
};

const std::vector<std::string> kC3 = {"x - - (a, (b|c)*, d?)"};

const Row kRows[] = {
    {"C1 implied tbody, one end tag closes four",
     {"t - - (tbl)", "tbl - - (tbody)+", "tbody O O (tr)+", "tr - O (td)+"},
     R"(<t><tbl><tr><td>"1"<td>"2"<tr><td>"3"</tbl></t>)",
     "(t (tbl (tbody* (tr (td )td* (td )td* )tr* (tr (td )td* )tr* )tbody* )tbl )t"},
    {"C2 repeatable token", {"d - - (p+)"}, R"(<d><p>"a"<p>"b"</d>)", "(d (p )p* (p )p* )d"},
    {"C3 group entered, restarted, left", kC3, R"(<x><a>"1"<c>"2"<b>"3"<d>"4"</x>)",
     "(x (a )a* (c )c* (b )b* (d )d* )x"},
    {"C4 all-of wrap-around", {"y - - (t & u? & v+)"}, R"(<y><v>"1"<t>"2"</y>)", "(y (v )v* (t )t* )y"},
    {"C5 EMPTY via implied start", {"d - - (s)", "s O O (br, p)", "br - O EMPTY"}, R"(<d><br><p>"x"</d>)",
     "(d (s* (br )br* (p )p* )s* )d"},
    {"R1 group restart", {"x - - (a, b)+"}, R"(<x><a>"1"<b>"2"<a>"3"<b>"4"</x>)",
     "(x (a )a* (b )b* (a )a* (b )b* )x"},
    {"I1 inclusion while a token is required", {"x - - (a, b) +(n)", "(a|b|n) - - (#PCDATA)"},
     "<x><a></a><n></n><b></b></x>", "(x (a )a (n )n (b )b )x"},
    {"I2 inclusion that a model also names",
     {"sect - - (title, para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - - (#PCDATA)"},
     R"(<sect><title>"T"<para>"t"<idx>"i"</idx>"m"<para>"2"</sect>)",
     "(sect (title )title* (para (idx )idx )para* (para )para* )sect"},
    {"I3 inclusion in a complete element", {"h - - (body)", "body O O (p)+ +(ins)", "ins - - (#PCDATA)"},
     R"(<h><p>"a"<ins>"b"</ins>"c"<p>"d"</h>)", "(h (body* (p (ins )ins )p* (p )p* )body* )h"},
    {"I4 inclusion after an implied start", {"x - - (y)", "y O O (a) +(n)", "(a|n) - - (#PCDATA)"},
     "<x><n></n><a></a></x>", "(x (y* (n )n (a )a )y* )x"},
    {"I5 EMPTY inclusion", {"x - - (a, b) +(pb)", "(a|b) - - (#PCDATA)", "pb - O EMPTY"},
     "<x><a></a><pb><b></b></x>", "(x (a )a (pb )pb* (b )b )x"},
    {"I6 an exclusion blocks the inclusion",
     {"sect - - (para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - O (prim) -(idx)"},
     R"(<sect><para>"a"<idx><prim>"A"<idx><prim>"B"</sect>)",
     "(sect (para (idx (prim )prim* )idx* (idx (prim )prim* )idx* )para* )sect"},
    {"I7 ANY with an inclusion", {"x - - ANY +(n)", "(a|n) - - (#PCDATA)"}, "<x><n></n><a></a></x>",
     "(x (n )n (a )a )x"},
    {"I8 HTML head",
     {"h O O (head, body)", "head O O (title & base?) +(meta)", "(title|body) - - (#PCDATA)",
      "(base|meta) - O EMPTY"},
     R"(<title>"T"</title><meta><body>"x"</body>)",
     "(h* (head* (title )title (meta )meta* )head* (body )body )h*"},
    {"E1 an excluded element closes what can end", {"p - - (x, n)", "x - O (#PCDATA|a)* -(n)", "(a|n) - - (#PCDATA)"},
     R"(<p><x>"t"<n>"u"</n></p>)", "(p (x )x* (n )n )p"},
    {"Z1 a tag after the document element", {"d - - (p)", "(p|z) - - (#PCDATA)"},
     R"(<d><p>"t"</p></d><z>"u"</z><z>"v"</z>)", "(d (p )p )d (#any* (z )z )#any* (#any* (z )z )#any*"},
    {"D1 the end of the document closes what is open", kC3, R"(<x><a>"1"<c>"2")", "(x (a )a* (c )c* )x*"},
};

TEST(DecisionTable, EveryRowGivesItsSequence) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TraceInstance(row.declarations, row.instance), row.expected);
  }
}

TEST(DecisionTable, TheUnmarkedTraceDropsMarksAndTheAnyElement) {
  EXPECT_EQ(TraceInstance({"d - - (p)", "(p|z) - - (#PCDATA)"}, R"(<d><p>"t"</p></d><z>"u"</z>)", false),
            "(d (p )p )d (z )z");
}

TEST(DecisionTable, EndOfDocumentLeavesTheDocumentLevelIntact) {
  EngineRun run(kC3, R"(<x><a>"1"<c>"2")");
  ASSERT_TRUE(run.Opened());
  run.End(0);
  EXPECT_EQ(Session->Depth, 0);
  EXPECT_EQ(Session->Level, 0);
  EXPECT_EQ(Session->Stack[0].Element, 0);
  // Nothing more to close: a second end of the document changes nothing.
  run.End(0);
  EXPECT_EQ(Session->Depth, 0);
  EXPECT_EQ(run.Trace(), "(x (a )a* (c )c* )x*");
}

TEST(DecisionTable, EndTagsOfElementsNotOpenAreIgnored) {
  EngineRun run(kC3, R"(<x><a>"t"</b>)");
  ASSERT_TRUE(run.Opened());
  run.End(32760);
  run.End(2);  // the nested group (b|c)*
  run.Feed("</x>");
  run.End(0);
  EXPECT_EQ(run.Trace(), "(x (a )a* )x");
}

}  // namespace
}  // namespace sg2prs
