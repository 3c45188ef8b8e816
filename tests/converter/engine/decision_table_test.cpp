// The start-tag and end-tag decisions, row by row: element declarations and
// instance tags in, the engine's sequence of starts and ends out. Rows
// marked ISO give what an SGML parser gives once "*" and "#any" are removed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/engine/engine_state.h"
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
// HTML 4.01's table, and the end of DocBook's setindex.
const std::vector<std::string> kTable = {
    "t - - (table)",      "table - - (caption?, (col*|colgroup*), thead?, tfoot?, tbody+)",
    "thead - O (tr)+",    "tbody O O (tr)+",
    "tr - O (td)+",       "col - O EMPTY",
    "colgroup - O (col)*"};
const std::vector<std::string> kSetIndex = {"d - - (s, toc?)", "s - O (h?, (x*|y*))"};

const Row kRows[] = {
    {"C1 implied tbody, one end tag closes four",
     {"t - - (tbl)", "tbl - - (tbody)+", "tbody O O (tr)+", "tr - O (td)+"},
     R"(<t><tbl><tr><td>"1"<td>"2"<tr><td>"3"</tbl></t>)",
     "(t (tbl (tbody* (tr (td )td* (td )td* )tr* (tr (td )td* )tr* )tbody* )tbl )t"},
    {"C2 repeatable token", {"d - - (p+)"}, R"(<d><p>"a"<p>"b"</d>)", "(d (p )p* (p )p* )d"},
    {"C3 group entered, restarted, left", kC3, R"(<x><a>"1"<c>"2"<b>"3"<d>"4"</x>)",
     "(x (a )a* (c )c* (b )b* (d )d* )x"},
    {"C4 all-of wrap-around", {"y - - (t & u? & v+)"}, R"(<y><v>"1"<t>"2"</y>)", "(y (v )v* (t )t* )y"},
    {"C5 EMPTY via implied start",
     {"d - - (s)", "s O O (br, p)", "br - O EMPTY"},
     R"(<d><br><p>"x"</d>)",
     "(d (s* (br )br* (p )p* )s* )d"},
    {"R1 group restart", {"x - - (a, b)+"}, R"(<x><a>"1"<b>"2"<a>"3"<b>"4"</x>)", "(x (a )a* (b )b* (a )a* (b )b* )x"},
    {"I1 inclusion while a token is required",
     {"x - - (a, b) +(n)", "(a|b|n) - - (#PCDATA)"},
     "<x><a></a><n></n><b></b></x>",
     "(x (a )a (n )n (b )b )x"},
    {"I2 inclusion that a model also names",
     {"sect - - (title, para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - - (#PCDATA)"},
     R"(<sect><title>"T"<para>"t"<idx>"i"</idx>"m"<para>"2"</sect>)",
     "(sect (title )title* (para (idx )idx )para* (para )para* )sect"},
    {"I3 inclusion in a complete element",
     {"h - - (body)", "body O O (p)+ +(ins)", "ins - - (#PCDATA)"},
     R"(<h><p>"a"<ins>"b"</ins>"c"<p>"d"</h>)",
     "(h (body* (p (ins )ins )p* (p )p* )body* )h"},
    {"I4 inclusion after an implied start",
     {"x - - (y)", "y O O (a) +(n)", "(a|n) - - (#PCDATA)"},
     "<x><n></n><a></a></x>",
     "(x (y* (n )n (a )a )y* )x"},
    {"I5 EMPTY inclusion",
     {"x - - (a, b) +(pb)", "(a|b) - - (#PCDATA)", "pb - O EMPTY"},
     "<x><a></a><pb><b></b></x>",
     "(x (a )a (pb )pb* (b )b )x"},
    {"I6 an exclusion blocks the inclusion",
     {"sect - - (para+) +(idx)", "para - O (#PCDATA|idx)*", "idx - O (prim) -(idx)"},
     R"(<sect><para>"a"<idx><prim>"A"<idx><prim>"B"</sect>)",
     "(sect (para (idx (prim )prim* )idx* (idx (prim )prim* )idx* )para* )sect"},
    {"I7 ANY with an inclusion",
     {"x - - ANY +(n)", "(a|n) - - (#PCDATA)"},
     "<x><n></n><a></a></x>",
     "(x (n )n (a )a )x"},
    {"I8 HTML head",
     {"h O O (head, body)", "head O O (title & base?) +(meta)", "(title|body) - - (#PCDATA)", "(base|meta) - O EMPTY"},
     R"(<title>"T"</title><meta><body>"x"</body>)",
     "(h* (head* (title )title (meta )meta* )head* (body )body )h*"},
    // The README's limit: an outer inclusion wins over an inner exclusion,
    // and the element is placed by the open elements' models as if nothing
    // excluded it. An SGML parser lets the exclusion hold: it ends the note
    // (in I11 the c and the a) and takes the element as the doc's
    // inclusion, as in I10.
    {"I9 an outer inclusion over an inner exclusion, where the inner model names the element",
     {"doc - - (note+) +(x)", "note - O (#PCDATA|x)* -(x)", "x - - (#PCDATA)"},
     R"(<doc><note>"text"<x>"aside"</x><note>"more"</doc>)",
     "(doc (note (x )x )note* (note )note* )doc"},
    {"I11 the same where the model of an element inside the excluding one names it",
     {"doc - - (a) +(q)", "a - O (c) -(q)", "c - O (#PCDATA|q)*", "q - - (#PCDATA)"},
     R"(<doc><a><c>"t"<q></q></doc>)",
     "(doc (a (c (q )q )c* )a* )doc"},
    {"I10 the same where the inner model does not name it: ISO",
     {"doc - - (note+) +(x)", "note - O (#PCDATA)* -(x)", "x - - (#PCDATA)"},
     R"(<doc><note>"text"<x>"aside"</x><note>"more"</doc>)",
     "(doc (note )note* (x )x (note )note* )doc"},
    {"E1 an excluded element closes what can end",
     {"p - - (x, n)", "x - O (#PCDATA|a)* -(n)", "(a|n) - - (#PCDATA)"},
     R"(<p><x>"t"<n>"u"</n></p>)",
     "(p (x )x* (n )n )p"},
    {"Z1 a tag after the document element",
     {"d - - (p)", "(p|z) - - (#PCDATA)"},
     R"(<d><p>"t"</p></d><z>"u"</z><z>"v"</z>)",
     "(d (p )p )d (#any* (z )z )#any* (#any* (z )z )#any*"},
    {"F1 an element opened outside its parent's model fills no token of it",
     {"doc - - (p+) +(fn)", "p - O (#PCDATA)", "fn - - (q, r)", "q O O (s)", "s - O (#PCDATA)", "r - - (#PCDATA)"},
     R"(<doc><p>"text"<fn><s>"a"<r>"b"</r></fn>" more"<p>"x"</doc>)",
     "(doc (p (fn (q* (s )s* )q* (r )r )fn )p* (p )p* )doc"},
    {"N1 HTML table: tbody implied after a column group that can match nothing", kTable,
     R"(<t><table><tr><td>"1"</table></t>)", "(t (table (tbody* (tr (td )td* )tr* )tbody* )table )t"},
    {"N2 HTML table: caption and columns, then tbody implied", kTable,
     R"(<t><table><caption>"c"<col><col><tr><td>"1"</table></t>)",
     "(t (table (caption )caption* (col )col* (col )col* (tbody* (tr (td )td* )tr* )tbody* )table )t"},
    {"N3 HTML table: colgroup, thead and tbody given", kTable,
     R"(<t><table><colgroup><col><thead><tr><td>"h"<tbody><tr><td>"1"</table></t>)",
     "(t (table (colgroup (col )col* )colgroup* (thead (tr (td )td* )tr* )thead* "
     "(tbody (tr (td )td* )tr* )tbody* )table )t"},
    {"N4 a model ending in such a group ends before what it cannot hold", kSetIndex, R"(<d><s><h>"h"<toc>"t"</d>)",
     "(d (s (h )h* )s* (toc )toc* )d"},
    {"N5 the same with a token of the group used", kSetIndex, R"(<d><s><h>"h"<x>"a"<toc>"t"</d>)",
     "(d (s (h )h* (x )x* )s* (toc )toc* )d"},
    {"N6 a required group is not passed",
     {"t - - (c?,(x|y),b+)", "b O O (r)+"},
     R"(<t><r>"1"</t>)",
     "(t (#any* (r )r* )#any* )t"},
    {"D1 the end of the document closes what is open", kC3, R"(<x><a>"1"<c>"2")", "(x (a )a* (c )c* )x*"},
};

TEST(DecisionTable, EveryRowGivesItsSequence) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TraceInstance(row.declarations, row.instance), row.expected);
  }
}

// A nested group that can match nothing, whatever its own occurrence
// indicator says, is passed as an optional token is: the element after it
// is implied. Each connector, alone and nested two deep, with each
// indicator on the group. ISO.
TEST(DecisionTable, AGroupThatCanMatchNothingIsPassed) {
  const char* const groups[] = {"(x*|y*)",     "(x*,y*)",      "(x*&y*)",      "((x*|y*),z?)",
                                "((x*,y*)|z)", "((x*&y*)|z*)", "((x?,y*)&z*)", "(x*|y)"};
  const struct {
    const char* instance;
    const char* expected;
  } cases[] = {
      {R"(<t><r>"1"</t>)", "(t (b* (r )r* )b* )t"},
      {R"(<t><b><r>"1"</t>)", "(t (b (r )r* )b* )t"},
      {R"(<t><c>"0"<r>"1"</t>)", "(t (c )c* (b* (r )r* )b* )t"},
      {R"(<t><y>"0"<r>"1"</t>)", "(t (y )y* (b* (r )r* )b* )t"},
  };
  for (const char* group : groups)
    for (const char* occurrence : {"", "?", "+", "*"})
      for (const auto& c : cases) {
        const std::string model = std::string("t - - (c?,") + group + occurrence + ",b+)";
        SCOPED_TRACE(model + " " + c.instance);
        EXPECT_EQ(TraceInstance({model, "b O O (r)+"}, c.instance), c.expected);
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
