// Declarations written from hand-built trees and records, text for text.

#include <functional>
#include <string>

#include "DeclarationBuilders.h"
#include "WriterFixture.h"

namespace vx::dtd::test {
namespace {

using Write = std::function<std::uint16_t(DtdTextWriter&, TextString*)>;

struct GoldenRow {
  const char* what;
  Write write;
  std::string expected;
};

Write ElementRow(std::unique_ptr<ContentNode> node) {
  std::shared_ptr<ContentNode> held = std::move(node);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteElementDecl(held.get(), out); };
}
Write AttlistRow(std::unique_ptr<AttlistRecord> record) {
  std::shared_ptr<AttlistRecord> held = std::move(record);
  return [held](DtdTextWriter& w, TextString* out) { return w.WriteAttlistDecl(held.get(), out); };
}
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

const std::string kIndent(15, ' ');

std::vector<GoldenRow> GoldenRows() {
  const std::string longTitle = "A title comment that runs on well past the line";
  std::vector<GoldenRow> rows;
  rows.push_back({"the chapter example",
                  ElementRow(Element({"chapter"}, 2,
                                     {Seq({Name("title"), Plus(Name("section"))}),
                                      Excl({Name("note")})})),
                  "<!ELEMENT chapter  O - (title , section+) -(note) >\r\n\r\n"});
  rows.push_back({"one name", ElementRow(Element({"e"}, 0, {Name("a")})),
                  "<!ELEMENT e  - - (a) >\r\n\r\n"});
  rows.push_back({"one name with an indicator", ElementRow(Element({"e"}, 0, {Plus(Name("a"))})),
                  "<!ELEMENT e  - - (a+) >\r\n\r\n"});
  rows.push_back({"a group with an indicator",
                  ElementRow(Element({"e"}, 0, {Star(Or({Name("a"), Name("b")}))})),
                  "<!ELEMENT e  - - (a | b)* >\r\n\r\n"});
  rows.push_back({"mixed content",
                  ElementRow(Element({"p"}, 0, {Star(Or({Token(ContentKind::kPcdata), Name("em")}))})),
                  "<!ELEMENT p  - - ((#PCDATA) | em)* >\r\n\r\n"});
  rows.push_back({"and group and inclusion",
                  ElementRow(Element({"e"}, 3, {And({Name("a"), Opt(Name("b"))}), Incl({Name("x"), Name("y")})})),
                  "<!ELEMENT e  O O (a & b?) +(x , y) >\r\n\r\n"});
  rows.push_back({"declared CDATA", ElementRow(Element({"e"}, 0, {Token(ContentKind::kCdata)})),
                  "<!ELEMENT e  - -  CDATA  >\r\n\r\n"});
  rows.push_back({"declared EMPTY", ElementRow(Element({"br"}, 1, {Token(ContentKind::kEmpty)})),
                  "<!ELEMENT br  - O  EMPTY  >\r\n\r\n"});
  rows.push_back({"the empty group", ElementRow(Element({"e"}, 0, {Seq({})})),
                  "<!ELEMENT e  - - () >\r\n\r\n"});
  rows.push_back({"a parameter entity reference in a model",
                  ElementRow(Element({"e"}, 0, {Seq({Name("a"), PeRef("%p")})})),
                  "<!ELEMENT e  - - (a , (%p;)) >\r\n\r\n"});
  rows.push_back({"an element type name with \"%\"",
                  ElementRow(Element({"%p"}, std::nullopt, {Seq({Name("a"), Name("b")})})),
                  "<!ENTITY % p  \"(a , b)\" >\r\n\r\n"});
  rows.push_back({"a name group", ElementRow(Element({"h1", "h2"}, 0, {Token(ContentKind::kPcdata)})),
                  "<!ELEMENT (h1 , h2)  - - (#PCDATA) >\r\n\r\n"});
  rows.push_back({"no minimization", ElementRow(Element({"e"}, std::nullopt, {Name("a")})),
                  "<!ELEMENT e  (a) >\r\n\r\n"});
  rows.push_back({"an unknown token", ElementRow(Element({"e"}, 0, {Token(ContentKind::kUnknownToken)})),
                  "<!ELEMENT e  - -  *** UNKNOWN TOKEN ***  >\r\n\r\n"});
  rows.push_back(
      {"a sequence that wraps once",
       ElementRow(Element({"doc"}, 0,
                          {Seq({Name("name01"), Name("name02"), Name("name03"), Name("name04"),
                                Name("name05"), Name("name06"), Name("name07"), Name("name08")})})),
       "<!ELEMENT doc  - - (name01 , name02 , name03 , name04 , name05 , name06 , \r\n" +
           kIndent + "name07 , name08) >\r\n\r\n"});
  rows.push_back({"a title past 72 from column 40",
                  ElementRow(Element({"e"}, 0, {Name("a")}, Comments(longTitle))),
                  "<!ELEMENT e  - - (a)\r\n" + kIndent + "--<Title>" + longTitle + "--\r\n" +
                      kIndent + " >\r\n\r\n"});
  rows.push_back({"a title and a line that fit",
                  ElementRow(Element({"e"}, 0, {Name("a")}, Comments("t", {"x-", "a--b"}))),
                  "<!ELEMENT e  - - (a) --<Title>t-- --x- -- --ab-- >\r\n\r\n"});

  rows.push_back({"CDATA #IMPLIED", AttlistRow(Attlist({"a"}, {{"href", 1, kDefaultImplied}})),
                  "<!ATTLIST a\r\n" + kIndent + "href  CDATA    #IMPLIED  >\r\n\r\n"});
  rows.push_back({"two definitions",
                  AttlistRow(Attlist({"img"}, {{"src", 1, kDefaultRequired}, {"alt", 1, kDefaultImplied}})),
                  "<!ATTLIST img\r\n" + kIndent + "src  CDATA    #REQUIRED \r\n" + kIndent +
                      "alt  CDATA    #IMPLIED  >\r\n\r\n"});
  rows.push_back({"a NOTATION group",
                  AttlistRow(Attlist({"pic"}, {{"type", kDeclaredNotation, kDefaultRequired, {"gif", "png"}}})),
                  "<!ATTLIST pic\r\n" + kIndent + "type  NOTATION (gif , png)   #REQUIRED  >\r\n\r\n"});
  rows.push_back({"a name token group",
                  AttlistRow(Attlist({"p"}, {{"align", kDeclaredNameTokenGroup, kDefaultValue, {"left", "right"}, {"left"}}})),
                  "<!ATTLIST p\r\n" + kIndent + "align (left , right)  \"left\" >\r\n\r\n"});
  rows.push_back({"#FIXED", AttlistRow(Attlist({"doc"}, {{"version", 1, kDefaultFixed, {}, {"1.0"}}})),
                  "<!ATTLIST doc\r\n" + kIndent + "version  CDATA    #FIXED \"1.0\" >\r\n\r\n"});
  rows.push_back({"a two-token default", AttlistRow(Attlist({"p"}, {{"class", 5, kDefaultValue, {}, {"a", "b"}}})),
                  "<!ATTLIST p\r\n" + kIndent + "class  NMTOKENS   \"a b\" >\r\n\r\n"});
  rows.push_back({"an empty default", AttlistRow(Attlist({"p"}, {{"note", 1, kDefaultValue}})),
                  "<!ATTLIST p\r\n" + kIndent + "note  CDATA   \"\" >\r\n\r\n"});
  rows.push_back({"#NOTATION association",
                  AttlistRow(Attlist({"gif"}, {{"width", 6, kDefaultImplied}}, true)),
                  "<!ATTLIST  #NOTATION gif\r\n" + kIndent + "width  NUMBER    #IMPLIED  >\r\n\r\n"});
  rows.push_back({"two associated names", AttlistRow(Attlist({"ol", "ul"}, {{"compact", 1, kDefaultImplied}})),
                  "<!ATTLIST (ol , ul)\r\n" + kIndent + "compact  CDATA    #IMPLIED  >\r\n\r\n"});

  Entity internal("e");
  internal.Internal(u"text");
  rows.push_back({"an internal text", EntityRow(internal), "<!ENTITY e  \"text\" >\r\n\r\n"});
  Entity quote("e");
  quote.Internal(u"say \"hi\"");
  rows.push_back({"a text with a double quote", EntityRow(quote), "<!ENTITY e  'say \"hi\"' >\r\n\r\n"});
  Entity both("e");
  both.Internal(u"it's \"x\"");
  rows.push_back({"a text with both quotes", EntityRow(both),
                  "<!ENTITY e  \"it's &#34;x&#34;\" >\r\n\r\n"});
  Entity references("e");
  references.Internal(u"\u20AC & 5%");
  rows.push_back({"a text with 8364, \"&\" and \"%\"", EntityRow(references),
                  "<!ENTITY e  \"&#8364; &#38; 5&#37;\" >\r\n\r\n"});
  Entity sdata("ndash");
  sdata.Internal(u"[ndash]", kInternalSdata);
  rows.push_back({"an SDATA text", EntityRow(sdata), "<!ENTITY ndash   SDATA \"[ndash]\" >\r\n\r\n"});
  Entity external("e");
  external.Public("-//X//EN").System("e.ent");
  rows.push_back({"PUBLIC with SYSTEM", EntityRow(external),
                  "<!ENTITY e   PUBLIC \"-//X//EN\" \"e.ent\"    >\r\n\r\n"});
  Entity ndata("logo");
  ndata.System("logo.gif").Type(kExternalNdata).Notation("gif").Attribute("width", {"10"}).Attribute("height", {"20"});
  rows.push_back({"NDATA with two data attributes", EntityRow(ndata),
                  "<!ENTITY logo   SYSTEM \"logo.gif\"  NDATA gif   [ width = \"10\" height = \"20\" ] >\r\n\r\n"});
  Entity noValue("pic");
  noValue.System("p.gif").Type(kExternalNdata).Notation("gif").Attribute("width", {});
  rows.push_back({"a data attribute without a value", EntityRow(noValue),
                  "<!ENTITY pic   SYSTEM \"p.gif\"  NDATA gif   [ width =  #DEFAULT  ] >\r\n\r\n"});
  Entity parameter("p");
  parameter.Parameter().Internal(u"(a | b)");
  rows.push_back({"a parameter entity", EntityRow(parameter), "<!ENTITY % p  \"(a | b)\" >\r\n\r\n"});
  Entity defaultEntity("#DEFAULT");
  defaultEntity.Internal(u"unknown").With(Comments("fallback"));
  // An entity's comments start from the assumed column 60: this title wraps.
  rows.push_back({"#DEFAULT with a title", EntityRow(defaultEntity),
                  "<!ENTITY #DEFAULT  \"unknown\"\r\n" + kIndent + "--<Title>fallback--\r\n" +
                      kIndent + " >\r\n\r\n"});

  rows.push_back({"a notation with both identifiers",
                  NotationRow(Notation("gif", "-//X//NOTATION GIF//EN", "gif.exe")),
                  "<!NOTATION gif PUBLIC \"-//X//NOTATION GIF//EN\"  \"gif.exe\" >\r\n\r\n"});
  rows.push_back({"a system identifier holding a double quote",
                  NotationRow(Notation("n", std::nullopt, "a\"b")),
                  "<!NOTATION n SYSTEM 'a\"b' >\r\n\r\n"});

  rows.push_back({"the comment declaration hello", CommentDeclRow(CommentDecl(Comments("hello", {"hello"}))),
                  "<!--<Title>hello--\r\n--hello--\r\n >\r\n"});
  rows.push_back({"the empty comment declaration", CommentDeclRow(CommentDecl({})), "<!>\r\n"});
  rows.push_back({"the reference comment for a--b",
                  [](DtdTextWriter& w, TextString* out) {
                    return w.WriteParameterEntityRef(Text("a--b"), out);
                  },
                  "<!-- %ab; -->\r\n"});
  rows.push_back({"the doctype lines",
                  [](DtdTextWriter& w, TextString* out) {
                    const std::uint16_t open = w.WriteDoctypeOpen(Text("doc"), out);
                    return open == 0 ? 0 : static_cast<std::uint16_t>(open + w.WriteDoctypeClose(out));
                  },
                  "<!DOCTYPE doc [\r\n]>\r\n"});
  return rows;
}

TEST_F(WriterTest, GoldenRowsGiveTheirExactText) {
  for (const GoldenRow& row : GoldenRows()) {
    SCOPED_TRACE(row.what);
    OwnedString out = Text("before|");
    const std::uint16_t written = row.write(*writer, &out);
    EXPECT_EQ(Ascii(out), "before|" + row.expected);
    EXPECT_EQ(written, row.expected.size());
  }
}

// Everything a writer refuses: it returns 0 and the output keeps its text.
TEST_F(WriterTest, RefusedDeclarationsLeaveTheOutputUnchanged) {
  std::vector<std::pair<const char*, Write>> rows;
  rows.push_back({"null node", [](DtdTextWriter& w, TextString* out) { return w.WriteElementDecl(nullptr, out); }});
  rows.push_back({"null record", [](DtdTextWriter& w, TextString* out) { return w.WriteEntityDecl(nullptr, out); }});
  rows.push_back({"minimization 4", ElementRow(Element({"e"}, 4, {Name("a")}))});
  rows.push_back({"no element type", ElementRow(Element({}, 0, {Name("a")}))});
  rows.push_back({"a name group with \"%\"", ElementRow(Element({"%p", "q"}, 0, {Name("a")}))});
  rows.push_back({"declared value 17", AttlistRow(Attlist({"a"}, {{"x", 1, kDefaultImplied}, {"y", 17, kDefaultImplied}}))});
  rows.push_back({"default kind 16", AttlistRow(Attlist({"a"}, {{"x", 1, 16}}))});
  rows.push_back({"default kind 22", AttlistRow(Attlist({"a"}, {{"x", 1, 22}}))});
  Entity type9("e");
  type9.System("e.ent").Type(9);
  rows.push_back({"entity type 9", EntityRow(type9)});
  Entity bothQuotes("e");
  bothQuotes.System("it's \"x\"");
  rows.push_back({"a system identifier with both quotes", EntityRow(bothQuotes)});
  rows.push_back({"a public identifier with both quotes", NotationRow(Notation("n", "'\"", std::nullopt))});
  std::vector<Model> names;
  for (int i = 0; i < 10000; ++i) names.push_back(Name("n" + std::to_string(i)));
  rows.push_back({"a sequence of 10,000 names", ElementRow(Element({"e"}, 0, {Seq(names)}))});
  Entity longText("e");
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
  ASSERT_NE(chain, nullptr);        // the caller keeps the refused child
  EXPECT_TRUE(top->Children().empty());

  // Below the top of a tree the levels above count as well.
  auto root = std::make_unique<ContentNode>(ContentKind::kSeqGroup);
  auto inner = std::make_unique<ContentNode>(ContentKind::kOrGroup);
  ContentNode* innerNode = inner.get();
  ASSERT_TRUE(root->Adopt(inner));
  auto tooDeep = Chain(kMaxTreeDepth - 1);
  EXPECT_FALSE(innerNode->Adopt(tooDeep));
  auto deepest = Chain(kMaxTreeDepth - 2);
  EXPECT_TRUE(innerNode->Adopt(deepest));
  EXPECT_EQ(innerNode->Children().front()->Parent(), innerNode);
  // The root's own height followed the adoption.
  auto above = std::make_unique<ContentNode>(ContentKind::kPlus);
  EXPECT_FALSE(above->Adopt(root));
  ASSERT_NE(root, nullptr);
}

}  // namespace
}  // namespace vx::dtd::test
