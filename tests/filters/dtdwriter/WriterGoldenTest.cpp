// Declarations written from hand-built trees and records, text for text.

#include <functional>
#include <string>

#include "DeclarationBuilders.h"
#include "GoldenRows.h"
#include "WriterFixture.h"

namespace vx::dtd::test {
namespace {

// The tree moves into a shared_ptr that the lambda captures, so every copy of the row shares one
// tree and keeps it alive.
Write ElementRow(std::unique_ptr<ContentNode> node) {
  std::shared_ptr<ContentNode> held = std::move(node);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteElementDecl(held.get(), out); };
}
Write AttlistRow(std::unique_ptr<AttlistRecord> record) {
  std::shared_ptr<AttlistRecord> held = std::move(record);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteAttlistDecl(held.get(), out); };
}
// The record is built now, so later calls on the Entity do not change this row.
Write EntityRow(Entity& entity) {
  std::shared_ptr<EntityRecord> held = entity.Build();
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteEntityDecl(held.get(), out); };
}
Write NotationRow(std::unique_ptr<ExternalIdRecord> record) {
  std::shared_ptr<ExternalIdRecord> held = std::move(record);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteNotationDecl(held.get(), out); };
}
Write CommentDeclRow(std::unique_ptr<CommentDeclRecord> record) {
  std::shared_ptr<CommentDeclRecord> held = std::move(record);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteCommentDecl(held.get(), out); };
}

// Continuation lines of attribute definitions, titles and wrapped groups start after 15 blanks.
const std::string kIndent(15, ' ');

}  // namespace

// The rows marked SGML form one DTD, in this order: the parser test joins
// them and reads an instance against them.
std::vector<GoldenRow> GoldenRows() {
  // Long enough to pass column 72 when it starts at column 40, so the title moves to its own line.
  const std::string longTitle = "A title comment that runs on well past the line";
  std::vector<GoldenRow> rows;
  // Rows default to SGML. Rows passed false are left out of the parser test.
  const auto add = [&rows](const char* what, Write write, std::string expected, bool sgml = true) {
    rows.push_back({what, std::move(write), std::move(expected), sgml});
  };

  // A notation with both identifiers has two blanks between the public and system literals.
  add("a notation with both identifiers", NotationRow(Notation("gif", "-//X//NOTATION GIF//EN", "gif.exe")),
      "<!NOTATION gif PUBLIC \"-//X//NOTATION GIF//EN\"  \"gif.exe\" >\r\n\r\n");
  // A literal holding a double quote is delimited by apostrophes.
  add("a system identifier holding a double quote", NotationRow(Notation("png", std::nullopt, "view \"png\"")),
      "<!NOTATION png SYSTEM 'view \"png\"' >\r\n\r\n");

  // A notation's attributes are declared before an entity gives them values.
  add("#NOTATION association with two definitions",
      AttlistRow(Attlist({"gif"}, {{"width", 6, kDefaultImplied}, {"height", 6, kDefaultImplied}}, true)),
      "<!ATTLIST  #NOTATION gif\r\n" + kIndent + "width  NUMBER    #IMPLIED \r\n" + kIndent +
          "height  NUMBER    #IMPLIED  >\r\n\r\n");
  Entity internal("plain");
  internal.Internal(u"text");
  add("an internal text", EntityRow(internal), "<!ENTITY plain  \"text\" >\r\n\r\n");
  Entity quote("quoted");
  quote.Internal(u"say \"hi\"");
  add("a text with a double quote", EntityRow(quote), "<!ENTITY quoted  'say \"hi\"' >\r\n\r\n");
  Entity both("both");
  both.Internal(u"it's \"x\"");
  // With both quotes inside, double quotes delimit the text and each inner double quote becomes
  // "&#34;".
  add("a text with both quotes", EntityRow(both), "<!ENTITY both  \"it's &#34;x&#34;\" >\r\n\r\n");
  Entity references("refs");
  references.Internal(u"\u20AC & 5%");
  // A unit above 255 and the "&" and "%" delimiters all become decimal references: 8364, 38 and
  // 37.
  add("a text with 8364, \"&\" and \"%\"", EntityRow(references), "<!ENTITY refs  \"&#8364; &#38; 5&#37;\" >\r\n\r\n");
  Entity sdata("ndash");
  sdata.Internal(u"[ndash]", kInternalSdata);
  add("an SDATA text", EntityRow(sdata), "<!ENTITY ndash   SDATA \"[ndash]\" >\r\n\r\n");
  Entity external("ext");
  external.Public("-//X//ENTITIES Extra//EN").System("e.ent");
  add("PUBLIC with SYSTEM", EntityRow(external),
      "<!ENTITY ext   PUBLIC \"-//X//ENTITIES Extra//EN\" \"e.ent\"    >\r\n\r\n");
  Entity ndata("logo");
  ndata.System("logo.gif").Type(kExternalNdata).Notation("gif").Attribute("width", {"10"}).Attribute("height", {"20"});
  add("NDATA with two data attributes", EntityRow(ndata),
      "<!ENTITY logo   SYSTEM \"logo.gif\"  NDATA gif   [ width = \"10\" height = \"20\" ] >\r\n\r\n");
  Entity noValue("pic");
  noValue.System("p.gif").Type(kExternalNdata).Notation("gif").Attribute("width", {});
  add("a data attribute without a value", EntityRow(noValue),
      "<!ENTITY pic   SYSTEM \"p.gif\"  NDATA gif   [ width =  #DEFAULT  ] >\r\n\r\n", false);
  Entity parameter("inline");
  parameter.Parameter().Internal(u"(b | br)");
  add("a parameter entity", EntityRow(parameter), "<!ENTITY % inline  \"(b | br)\" >\r\n\r\n");
  Entity defaultEntity("#DEFAULT");
  defaultEntity.Internal(u"unknown").With(Comments("fallback"));
  // An entity's comments start from the assumed column 60: this title wraps.
  add("#DEFAULT with a title", EntityRow(defaultEntity),
      "<!ENTITY #DEFAULT  \"unknown\"\r\n" + kIndent + "--<Title>fallback--\r\n" + kIndent + " >\r\n\r\n");
  // A single element type name starting with "%" is written as a parameter entity declaration with
  // the model as its literal.
  add("an element type name with \"%\"", ElementRow(Element({"%block"}, std::nullopt, {Seq({Name("p"), Name("p")})})),
      "<!ENTITY % block  \"(p , p)\" >\r\n\r\n");

  // Minimization 0 gives "- -", 1 "- O", 2 "O -" and 3 "O O"; no value writes no indicators.
  // Comment lines lose hyphen pairs as in the comment text test.
  add("one name with an indicator, a title and lines that fit",
      ElementRow(Element({"doc"}, 0, {Plus(Name("chapter"))}, Comments("t", {"x-", "a--b"}))),
      "<!ELEMENT doc  - - (chapter+) --<Title>t-- --x- -- --ab-- >\r\n\r\n");
  add("the chapter example",
      ElementRow(Element({"chapter"}, 2, {Seq({Name("title"), Plus(Name("section"))}), Excl({Name("note")})})),
      "<!ELEMENT chapter  O - (title , section+) -(note) >\r\n\r\n");
  // A name group is parenthesised with " , " between names.
  add("a name group", ElementRow(Element({"title", "note"}, 0, {Token(ContentKind::kPcdata)})),
      "<!ELEMENT (title , note)  - - (#PCDATA) >\r\n\r\n");
  add("one name, with a title past 72 from column 40",
      ElementRow(Element({"section"}, 0, {Name("p")}, Comments(longTitle))),
      "<!ELEMENT section  - - (p)\r\n" + kIndent + "--<Title>" + longTitle + "--\r\n" + kIndent + " >\r\n\r\n");
  add("mixed content", ElementRow(Element({"p"}, 0, {Star(Or({Token(ContentKind::kPcdata), Name("em")}))})),
      "<!ELEMENT p  - - ((#PCDATA) | em)* >\r\n\r\n");
  add("a group with an indicator", ElementRow(Element({"em"}, 0, {Star(Or({Name("b"), Name("fig"), Name("list")}))})),
      "<!ELEMENT em  - - (b | fig | list)* >\r\n\r\n");
  // Declared content is written between blanks with no parentheses.
  add("declared CDATA", ElementRow(Element({"b"}, 0, {Token(ContentKind::kCdata)})),
      "<!ELEMENT b  - -  CDATA  >\r\n\r\n");
  add("declared EMPTY", ElementRow(Element({"br", "img"}, 1, {Token(ContentKind::kEmpty)})),
      "<!ELEMENT (br , img)  - O  EMPTY  >\r\n\r\n");
  add("an and group and an inclusion",
      ElementRow(Element({"fig"}, 3, {And({Name("img"), Opt(Name("cap"))}), Incl({Name("br"), Name("b")})})),
      "<!ELEMENT fig  O O (img & cap?) +(br , b) >\r\n\r\n");
  // A parameter entity reference in a model is written as "(%inline;)".
  add("a parameter entity reference in a model", ElementRow(Element({"cap"}, 0, {Seq({Name("b"), PeRef("%inline")})})),
      "<!ELEMENT cap  - - (b , (%inline;)) >\r\n\r\n");
  std::vector<Model> items;
  for (const char* item : {"item01", "item02", "item03", "item04", "item05", "item06", "item07", "item08"}) {
    items.push_back(Name(item));
  }
  // The group breaks after item06 and its line keeps the trailing ", " before the break. The rest
  // continues at the indent.
  add("a sequence that wraps once", ElementRow(Element({"list"}, 0, {Seq(items)})),
      "<!ELEMENT list  - - (item01 , item02 , item03 , item04 , item05 , item06 , \r\n" + kIndent +
          "item07 , item08) >\r\n\r\n");
  add("a name group that wraps once",
      ElementRow(Element({"item01", "item02", "item03", "item04", "item05", "item06", "item07", "item08"}, 1,
                         {Token(ContentKind::kEmpty)})),
      "<!ELEMENT (item01 , item02 , item03 , item04 , item05 , item06 , item07 , \r\n" + kIndent +
          "item08)  - O  EMPTY  >\r\n\r\n");
  add("the empty group", ElementRow(Element({"e"}, 0, {Seq({})})), "<!ELEMENT e  - - () >\r\n\r\n", false);
  add("no minimization", ElementRow(Element({"e"}, std::nullopt, {Name("a")})), "<!ELEMENT e  (a) >\r\n\r\n", false);
  add("an unknown token", ElementRow(Element({"e"}, 0, {Token(ContentKind::kUnknownToken)})),
      "<!ELEMENT e  - -  *** UNKNOWN TOKEN ***  >\r\n\r\n", false);

  // Declared value codes in these rows: 1 CDATA, 5 NMTOKENS, 6 NUMBER and 10 ENTITY. Code 17 is
  // refused below.
  add("CDATA #IMPLIED", AttlistRow(Attlist({"section"}, {{"label", 1, kDefaultImplied}})),
      "<!ATTLIST section\r\n" + kIndent + "label  CDATA    #IMPLIED  >\r\n\r\n");
  add("an ENTITY attribute", AttlistRow(Attlist({"img"}, {{"src", 10, kDefaultImplied}})),
      "<!ATTLIST img\r\n" + kIndent + "src  ENTITY    #IMPLIED  >\r\n\r\n");
  add("a NOTATION group", AttlistRow(Attlist({"b"}, {{"type", kDeclaredNotation, kDefaultImplied, {"gif", "png"}}})),
      "<!ATTLIST b\r\n" + kIndent + "type  NOTATION (gif , png)   #IMPLIED  >\r\n\r\n");
  // A name token group takes the place of the type keyword, and its default is written as a quoted
  // value.
  add("a name token group",
      AttlistRow(Attlist({"p"}, {{"align", kDeclaredNameTokenGroup, kDefaultValue, {"left", "right"}, {"left"}}})),
      "<!ATTLIST p\r\n" + kIndent + "align (left , right)  \"left\" >\r\n\r\n");
  add("#FIXED", AttlistRow(Attlist({"doc"}, {{"version", 1, kDefaultFixed, {}, {"1.0"}}})),
      "<!ATTLIST doc\r\n" + kIndent + "version  CDATA    #FIXED \"1.0\" >\r\n\r\n");
  add("a two-token default", AttlistRow(Attlist({"em"}, {{"class", 5, kDefaultValue, {}, {"a", "b"}}})),
      "<!ATTLIST em\r\n" + kIndent + "class  NMTOKENS   \"a b\" >\r\n\r\n");
  add("an empty default", AttlistRow(Attlist({"fig"}, {{"note", 1, kDefaultValue}})),
      "<!ATTLIST fig\r\n" + kIndent + "note  CDATA   \"\" >\r\n\r\n");
  add("two associated names", AttlistRow(Attlist({"title", "note"}, {{"compact", 1, kDefaultImplied}})),
      "<!ATTLIST (title , note)\r\n" + kIndent + "compact  CDATA    #IMPLIED  >\r\n\r\n");

  // A comment declaration starts at column 0, with its title and lines on separate lines.
  add("the comment declaration hello", CommentDeclRow(CommentDecl(Comments("hello", {"hello"}))),
      "<!--<Title>hello--\r\n--hello--\r\n >\r\n");
  add("the empty comment declaration", CommentDeclRow(CommentDecl({})), "<!>\r\n");
  // The name loses its hyphen pair, so "a--b" is referenced as "%ab;".
  add(
      "the reference comment for a--b",
      [](DtdTextWriter& w, TextString* out) { return w.WriteParameterEntityRef(Text("a--b"), out); },
      "<!-- %ab; -->\r\n");
  add(
      "the doctype lines",
      [](DtdTextWriter& w, TextString* out) {
        const std::uint16_t open = w.WriteDoctypeOpen(Text("doc"), out);
        // The two counts are summed; a refused open gives 0 without writing the close.
        return open == 0 ? 0 : static_cast<std::uint16_t>(open + w.WriteDoctypeClose(out));
      },
      "<!DOCTYPE doc [\r\n]>\r\n", false);
  return rows;
}

namespace {

TEST_F(WriterTest, GoldenRowsGiveTheirExactText) {
  for (const GoldenRow& row : GoldenRows()) {
    SCOPED_TRACE(row.what);
    // Starting from "before|" shows that the writer appends and that its count leaves out the
    // earlier text.
    OwnedString out = Text("before|");
    const std::uint16_t written = row.write(*writer, &out);
    EXPECT_EQ(Ascii(out), "before|" + row.expected);
    EXPECT_EQ(written, row.expected.size());
  }
}

// Everything a writer refuses: it returns 0 and the output keeps its text.
TEST_F(WriterTest, RefusedDeclarationsLeaveTheOutputUnchanged) {
  std::vector<std::pair<const char*, Write>> rows;
  // Every refused row is also tried with a null output, which must give 0 as well.
  rows.push_back({"null node", [](DtdTextWriter& w, TextString* out) { return w.WriteElementDecl(nullptr, out); }});
  rows.push_back({"null record", [](DtdTextWriter& w, TextString* out) { return w.WriteEntityDecl(nullptr, out); }});
  // Only minimization values 0 to 3 have indicators.
  rows.push_back({"minimization 4", ElementRow(Element({"e"}, 4, {Name("a")}))});
  rows.push_back({"no element type", ElementRow(Element({}, 0, {Name("a")}))});
  // A "%" name is accepted alone as a parameter entity, but refused inside a name group.
  rows.push_back({"a name group with \"%\"", ElementRow(Element({"%p", "q"}, 0, {Name("a")}))});
  rows.push_back(
      {"declared value 17", AttlistRow(Attlist({"a"}, {{"x", 1, kDefaultImplied}, {"y", 17, kDefaultImplied}}))});
  rows.push_back({"default kind 16", AttlistRow(Attlist({"a"}, {{"x", 1, 16}}))});
  rows.push_back({"default kind 22", AttlistRow(Attlist({"a"}, {{"x", 1, 22}}))});
  Entity type9("e");
  type9.System("e.ent").Type(9);
  // Type 9 is not among the entity types the golden rows use.
  rows.push_back({"entity type 9", EntityRow(type9)});
  Entity bothQuotes("e");
  bothQuotes.System("it's \"x\"");
  // With both quote kinds inside, no delimiter can hold the identifier, and identifiers get no
  // references.
  rows.push_back({"a system identifier with both quotes", EntityRow(bothQuotes)});
  rows.push_back({"a public identifier with both quotes", NotationRow(Notation("n", "'\"", std::nullopt))});
  std::vector<Model> names;
  for (int i = 0; i < 10000; ++i) names.push_back(Name("n" + std::to_string(i)));
  rows.push_back({"a sequence of 10,000 names", ElementRow(Element({"e"}, 0, {Seq(names)}))});
  Entity longText("e");
  // Each "&" becomes the five-unit "&#38;", so the literal would need 100,002 units including its
  // delimiters.
  longText.Internal(std::u16string(20000, u'&'));
  rows.push_back({"a literal whose references pass the cap", EntityRow(longText)});

  for (const auto& [what, write] : rows) {
    SCOPED_TRACE(what);
    OwnedString out = Text("kept");
    EXPECT_EQ(write(*writer, &out), 0);
    EXPECT_EQ(Ascii(out), "kept");
    EXPECT_EQ(write(*writer, nullptr), 0);
  }
}

// A name under "*" nodes: `height` levels.
std::unique_ptr<ContentNode> Chain(std::uint32_t height) {
  // Height 1 is the bare name, and each further level wraps the chain in one more "*" node.
  auto chain = std::make_unique<ContentNode>(ContentKind::kName);
  for (std::uint32_t level = 1; level < height; ++level) {
    auto star = std::make_unique<ContentNode>(ContentKind::kStar);
    EXPECT_TRUE(star->Adopt(chain));
    chain = std::move(star);
  }
  return chain;
}

TEST(ContentNodeTest, AdoptionStopsAtTheDepthLimit) {
  auto chain = Chain(kMaxTreeDepth);
  auto top = std::make_unique<ContentNode>(ContentKind::kStar);
  EXPECT_FALSE(top->Adopt(chain));  // level 1,025
  // Adopt moves the child out only when it succeeds, so a refused child stays with the caller.
  ASSERT_NE(chain, nullptr);        // the caller keeps the refused child
  EXPECT_TRUE(top->Children().empty());

  // Below the top of a tree the levels above count as well.
  auto root = std::make_unique<ContentNode>(ContentKind::kSeqGroup);
  auto inner = std::make_unique<ContentNode>(ContentKind::kOrGroup);
  ContentNode* innerNode = inner.get();
  ASSERT_TRUE(root->Adopt(inner));
  // Root and inner are two levels, so a chain of kMaxTreeDepth - 1 would make the tree one level
  // too deep. A chain of kMaxTreeDepth - 2 fills it exactly.
  auto tooDeep = Chain(kMaxTreeDepth - 1);
  EXPECT_FALSE(innerNode->Adopt(tooDeep));
  auto deepest = Chain(kMaxTreeDepth - 2);
  EXPECT_TRUE(innerNode->Adopt(deepest));
  EXPECT_EQ(innerNode->Children().front()->Parent(), innerNode);
  // The root's own height followed the adoption.
  auto above = std::make_unique<ContentNode>(ContentKind::kPlus);
  // The root now spans kMaxTreeDepth levels, so any node above it would pass the limit.
  EXPECT_FALSE(above->Adopt(root));
  ASSERT_NE(root, nullptr);
}

}  // namespace
}  // namespace vx::dtd::test
