// Whole event streams of small DTDs, written out by hand, one line per
// event; the structure of every stream without messages; where messages are
// located; and how malformed DTDs end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventCodes.h"
#include "FakeHost.h"
#include "SgmlMessageCodes.h"
#include "SgmlParser.h"

namespace vx::sgml {
namespace {

// messages lists the location codes of all messages, in order. An empty list also makes the row
// subject to the structure check.
struct GoldenRow {
  const char* name;
  const char* text;
  const char* events;
  std::vector<int> messages;  // the message codes, in order
};

// The entities the rows refer to, by system identifier.
FakeHost HostFor(const char* text) {
  // Only ext.ent is known to the host. Any other system identifier, such as none.ent, cannot be
  // opened, and its reference gives a start and an end with nothing between.
  FakeHost host;
  host.mainText = text;
  host.entities["ext.ent"] = "<!ELEMENT x - - EMPTY>\n";
  return host;
}

// Each stream is written one event per line. Content models come in postfix order: the names
// first, then each group with its member count as it closes, then the occurrence indicator. For
// example, ((a,(b|c))*) gives a, b, c, OrGroup 2, SeqGroup 2, OccurStar.
TEST(ParserEvents, GoldenStreams) {
  // In these rows Minimization is 0 for "- -", 1 for "- O" and 3 for "O O". A repeated parameter
  // entity declaration still gives its events. The later reference expands the first text, not
  // "ignored". Text events carry their length in units after the quoted text.
  const GoldenRow rows[] = {
      {"models: (a,(b|c))*, a one-member group with +, \"O O\" with exceptions",
       "<!ELEMENT a - - ((a,(b|c))*)>\n<!ELEMENT b - - (a)+>\n<!ELEMENT c O O (#PCDATA|a)* -(b|c) +(d)>\n",
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ModelName \"a\"\n"
       "ModelName \"b\"\n"
       "ModelName \"c\"\n"
       "OrGroup 2\n"
       "SeqGroup 2\n"
       "OccurStar\n"
       "ElementTypeName \"a\"\n"
       "ElementDeclEnd\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ModelName \"a\"\n"
       "OccurPlus\n"
       "ElementTypeName \"b\"\n"
       "ElementDeclEnd\n"
       "ElementDeclStart\n"
       "Minimization 3\n"
       "ContentPcdata\n"
       "ModelName \"a\"\n"
       "OrGroup 2\n"
       "OccurStar\n"
       "ExclusionName \"b\"\n"
       "ExclusionName \"c\"\n"
       "ExclusionGroup 2\n"
       "InclusionName \"d\"\n"
       "InclusionGroup 1\n"
       "ElementTypeName \"c\"\n"
       "ElementDeclEnd\n",
       {}},
      {"an attribute list for two element types; NUMBER \"1 2\" is error 7",
       "<!ATTLIST (a|b) x CDATA \"v  w\" n NUMBER \"1 2\" t (p|q) #FIXED q i ID #REQUIRED>\n",
       "AttlistDeclStart\n"
       "AttributeDefStart \"x\"\n"
       "DeclaredCdata\n"
       "DefaultValueToken \"v  w\"\n"
       "DefaultValueCount 1\n"
       "AttributeDefEnd\n"
       "AttributeDefStart \"n\"\n"
       "DeclaredNumber\n"
       "DefaultValueToken \"1\"\n"
       "DefaultValueToken \"2\"\n"
       "DefaultValueCount 2\n"
       "AttributeDefEnd\n"
       "AttributeDefStart \"t\"\n"
       "NameTokenGroupToken \"p\"\n"
       "NameTokenGroupToken \"q\"\n"
       "NameTokenGroup 2\n"
       "DefaultValueToken \"q\"\n"
       "DefaultValueCount 1\n"
       "DefaultFixed\n"
       "AttributeDefEnd\n"
       "AttributeDefStart \"i\"\n"
       "DeclaredId\n"
       "DefaultRequired\n"
       "AttributeDefEnd\n"
       "AttlistElementName \"a\"\n"
       "AttlistElementName \"b\"\n"
       "AttlistDeclEnd\n",
       {7}},
      {"data attributes of a notation: undefined (8), unexpected (5), repeated (6)",
       "<!NOTATION n SYSTEM>\n<!ATTLIST #NOTATION n w CDATA #IMPLIED k (p|q) p>\n<!ENTITY e1 SYSTEM \"f\" NDATA n "
       "[w=\"1 2\" q]>\n<!ENTITY e2 SYSTEM \"f\" NDATA n [z=\"1\"]>\n<!NOTATION m SYSTEM>\n<!ENTITY e3 SYSTEM NDATA m "
       "[w=1]>\n<!ENTITY e4 SYSTEM NDATA n [w=1 w=2]>\n",
       "NotationDeclStart \"n\"\n"
       "NotationDeclEnd\n"
       "AttlistDeclStart\n"
       "AttributeDefStart \"w\"\n"
       "DeclaredCdata\n"
       "DefaultImplied\n"
       "AttributeDefEnd\n"
       "AttributeDefStart \"k\"\n"
       "NameTokenGroupToken \"p\"\n"
       "NameTokenGroupToken \"q\"\n"
       "NameTokenGroup 2\n"
       "DefaultValueToken \"p\"\n"
       "DefaultValueCount 1\n"
       "AttributeDefEnd\n"
       "AttlistNotationName \"n\"\n"
       "AttlistDeclEnd\n"
       "GeneralEntityDeclStart \"e1\"\n"
       "EntitySystemId \"f\"\n"
       "NdataEntityType\n"
       "EntityNotationName \"n\"\n"
       "DataAttributeName \"w\"\n"
       "DataAttributeValue \"1 2\" 3\n"
       "DataAttributeValueCount 1\n"
       "DataAttributeName \"k\"\n"
       "DataAttributeValue \"q\" 1\n"
       "DataAttributeValueCount 1\n"
       "DataAttributeCount 2\n"
       "EntityDeclEnd\n"
       "GeneralEntityDeclStart \"e2\"\n"
       "EntitySystemId \"f\"\n"
       "NdataEntityType\n"
       "EntityNotationName \"n\"\n"
       "DataAttributeCount 0\n"
       "EntityDeclEnd\n"
       "NotationDeclStart \"m\"\n"
       "NotationDeclEnd\n"
       "GeneralEntityDeclStart \"e3\"\n"
       "NdataEntityType\n"
       "EntityNotationName \"m\"\n"
       "DataAttributeCount 0\n"
       "EntityDeclEnd\n"
       "GeneralEntityDeclStart \"e4\"\n"
       "NdataEntityType\n"
       "EntityNotationName \"n\"\n"
       "DataAttributeName \"w\"\n"
       "DataAttributeValue \"1\" 1\n"
       "DataAttributeValueCount 1\n"
       "DataAttributeName \"w\"\n"
       "DataAttributeValue \"2\" 1\n"
       "DataAttributeValueCount 1\n"
       "DataAttributeCount 2\n"
       "EntityDeclEnd\n",
       {8, 5, 6}},
      {"a short reference map of three mappings, USEMAP, #EMPTY",
       "<!SHORTREF m \"&#RS;\" e1 \"-\" e2 '\"' e3>\n<!USEMAP m (a|b)>\n<!USEMAP #EMPTY c>\n",
       "ShortrefMapName \"m\"\n"
       "ShortrefMapping \"\\n\" \"e1\"\n"
       "ShortrefMapping \"-\" \"e2\"\n"
       "ShortrefMapping \"\"\" \"e3\"\n"
       "ShortrefMappingCount 3\n"
       "ShortrefDeclEnd\n"
       "UsemapMapName \"m\"\n"
       "UsemapElementName \"a\"\n"
       "UsemapElementName \"b\"\n"
       "UsemapDeclEnd\n"
       "UsemapMapName \"\"\n"
       "UsemapElementName \"c\"\n"
       "UsemapDeclEnd\n",
       {}},
      {"a comment declaration, a title comment and a processing instruction",
       "<!-- one -- -- two -->\n<!--TITLE The title-->\n<?pi x y>\n<!ELEMENT a - - ANY>\n",
       "CommentDeclStart\n"
       "CommentStart\n"
       "CommentText \" one \" 5\n"
       "CommentEnd\n"
       "CommentStart\n"
       "CommentText \" two \" 5\n"
       "CommentEnd\n"
       "CommentDeclEnd\n"
       "CommentDeclStart\n"
       "CommentStart\n"
       "CommentText \"TITLE The title\" 15\n"
       "CommentEnd\n"
       "CommentDeclEnd\n"
       "ProcessingInstruction \"pi x y\" 6\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentAny\n"
       "ElementTypeName \"a\"\n"
       "ElementDeclEnd\n",
       {}},
      {"a doctype with an external subset; \"&\" in a minimum literal is error 4",
       "<!DOCTYPE d PUBLIC \"a & b\" \"ext.ent\" [ <!ENTITY x \"y\"> ]>\n",
       "DoctypeName \"d\"\n"
       "DoctypeExternalId\n"
       "DoctypePublicId \"a b\"\n"
       "DoctypeSystemId \"ext.ent\"\n"
       "GeneralEntityDeclStart \"x\"\n"
       "EntityText \"y\" 1\n"
       "EntityDeclEnd\n"
       "ExternalSubsetStart\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentEmpty\n"
       "ElementTypeName \"x\"\n"
       "ElementDeclEnd\n"
       "ExternalSubsetEnd\n"
       "DoctypeEnd\n",
       {4}},
      {"an external parameter entity, and one the host cannot open",
       "<!ENTITY % x PUBLIC \"-//X//EN\" \"ext.ent\">\n%x;\n<!ENTITY % y SYSTEM \"none.ent\">\n%y;\n",
       "ParameterEntityDeclStart \"x\"\n"
       "EntityPublicId \"-//X//EN\"\n"
       "EntitySystemId \"ext.ent\"\n"
       "EntityDeclEnd\n"
       "ParameterEntityRef \"x\"\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentEmpty\n"
       "ElementTypeName \"x\"\n"
       "ElementDeclEnd\n"
       "ParameterEntityRefEnd \"x\"\n"
       "ParameterEntityDeclStart \"y\"\n"
       "EntitySystemId \"none.ent\"\n"
       "EntityDeclEnd\n"
       "ParameterEntityRef \"y\"\n"
       "ParameterEntityRefEnd \"y\"\n",
       {}},
      {"notations, NDATA without attributes, STARTTAG, a parameter entity twice, character references",
       "<!NOTATION n SYSTEM \"n.exe\">\n<!ENTITY pic SYSTEM \"p.gif\" NDATA n>\n<!ENTITY st STARTTAG \"p\">\n<!ENTITY "
       "% pe \"<!ELEMENT q - O EMPTY>\">\n<!ENTITY % pe \"ignored\">\n%pe;\n<!ENTITY c \"&#65;&#TAB;x&#65601;\">\n",
       "NotationDeclStart \"n\"\n"
       "NotationSystemId \"n.exe\"\n"
       "NotationDeclEnd\n"
       "GeneralEntityDeclStart \"pic\"\n"
       "EntitySystemId \"p.gif\"\n"
       "NdataEntityType\n"
       "EntityNotationName \"n\"\n"
       "DataAttributeCount 0\n"
       "EntityDeclEnd\n"
       "GeneralEntityDeclStart \"st\"\n"
       "EntityText \"<p>\" 3\n"
       "EntityDeclEnd\n"
       "ParameterEntityDeclStart \"pe\"\n"
       "EntityText \"<!ELEMENT q - O EMPTY>\" 22\n"
       "EntityDeclEnd\n"
       "ParameterEntityDeclStart \"pe\"\n"
       "EntityText \"ignored\" 7\n"
       "EntityDeclEnd\n"
       "ParameterEntityRef \"pe\"\n"
       "ElementDeclStart\n"
       "Minimization 1\n"
       "ContentEmpty\n"
       "ElementTypeName \"q\"\n"
       "ElementDeclEnd\n"
       "ParameterEntityRefEnd \"pe\"\n"
       "GeneralEntityDeclStart \"c\"\n"
       "EntityText \"A\\tx\" 3\n"
       "EntityDeclEnd\n",
       {4}},
      {"a document with an instance: only its comments and processing instructions give events",
       "<!DOCTYPE a [<!ELEMENT a - - ANY>]>\n<a x=\"&e;\">t &amp; <![ CDATA [ <x> ]]><![ IGNORE [ <y> ]]>"
       "<![ RCDATA [ &r; ]]>&#65;<!-- in --><?pi></a>\n<!-- after -->\n",
       "DoctypeName \"a\"\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentAny\n"
       "ElementTypeName \"a\"\n"
       "ElementDeclEnd\n"
       "DoctypeEnd\n"
       "CommentDeclStart\n"
       "CommentStart\n"
       "CommentText \" in \" 4\n"
       "CommentEnd\n"
       "CommentDeclEnd\n"
       "ProcessingInstruction \"pi\" 2\n"
       "CommentDeclStart\n"
       "CommentStart\n"
       "CommentText \" after \" 7\n"
       "CommentEnd\n"
       "CommentDeclEnd\n",
       {}},
      {"entity references in attribute value literals are kept as written, and so is a reference to \"&\"",
       "<!ATTLIST d a CDATA \"x&amp;y&#38;z&#65;\" n NAME \"&n;\">\n",
       "AttlistDeclStart\n"
       "AttributeDefStart \"a\"\n"
       "DeclaredCdata\n"
       "DefaultValueToken \"x&amp;y&#38;zA\"\n"
       "DefaultValueCount 1\n"
       "AttributeDefEnd\n"
       "AttributeDefStart \"n\"\n"
       "DeclaredName\n"
       "DefaultValueToken \"&n;\"\n"
       "DefaultValueCount 1\n"
       "AttributeDefEnd\n"
       "AttlistElementName \"d\"\n"
       "AttlistDeclEnd\n",
       {}},
      {"function characters: RE, RS, SPACE, TAB; an unknown function is error 2",
       "<!ENTITY f \"&#RE;&#RS;&#SPACE;&#tab;&#NOPE;\">\n",
       "GeneralEntityDeclStart \"f\"\n"
       "EntityText \"\\r\\n \\t\" 4\n"
       "EntityDeclEnd\n",
       {2}},
      {"status keywords: IGNORE wins over CDATA (x is skipped, no error); RCDATA over TEMP (an RCDATA "
       "section is an error in a DTD, and the recovery reads y)",
       "<![ CDATA IGNORE [ <!ELEMENT x - - ANY> ]]>\n<![ TEMP RCDATA [ <!ELEMENT y - - ANY> ]]>\n",
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentAny\n"
       "ElementTypeName \"y\"\n"
       "ElementDeclEnd\n",
       {1}},
      {"a name group needs no separator before its minimization",
       "<!ELEMENT (a|b)- O (#PCDATA)>\n",
       "ElementDeclStart\n"
       "Minimization 1\n"
       "ContentPcdata\n"
       "ElementTypeName \"a\"\n"
       "ElementTypeName \"b\"\n"
       "ElementDeclEnd\n",
       {}},
      {"title comments with their colon, and a comment that is no title",
       "<!--TITLE: The title-->\n<!ELEMENT a - - ANY --Title: of a-- -- TITLE: no-->\n",
       "CommentDeclStart\n"
       "CommentDeclTitleText \" The title\"\n"
       "CommentDeclEnd\n"
       "ElementDeclStart\n"
       "Minimization 0\n"
       "ContentAny\n"
       "TitleText \" of a\"\n"
       "CommentStart\n"
       "CommentText \" TITLE: no\" 10\n"
       "CommentEnd\n"
       "ElementTypeName \"a\"\n"
       "ElementDeclEnd\n",
       {}},

  };
  // Every row must reach the end of its run. Events and message codes are compared whole, and
  // CheckStructure, which gives an empty string when the stream passes, runs only for rows without
  // messages.
  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(row.name);
    const FakeRun run = HostFor(row.text).Run();
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.Lines(), row.events);
    std::vector<int> codes;
    for (const RecordedMessage& message : run.messages) codes.push_back(message.location.code);
    EXPECT_EQ(codes, row.messages);
    if (row.messages.empty()) {
      EXPECT_EQ(CheckStructure(run.events), "");
    }
  }
}

TEST(ParserEvents, ExternalEntitiesAreRequestedByNameAndIdentifiers) {
  // The run has a parameter entity reference to an external entity and a DOCTYPE with a system
  // identifier.
  const FakeRun run = HostFor(
                          "<!ENTITY % x PUBLIC \"-//X//EN\" \"ext.ent\">\n%x;\n"
                          "<!DOCTYPE d SYSTEM \"ext.ent\">\n")
                          .Run();
  // A request joins the entity name, public identifier and system identifier with "|". Exactly one
  // request is recorded for this text.
  EXPECT_EQ(run.requests, (std::vector<std::string>{"x|-//X//EN|ext.ent"}));
  // Every stream opened is closed once.
  EXPECT_EQ(run.closedInputs.size(), run.openedInputs);
}

// Declarations of every kind, n of them, some 75 units each.
std::string Declarations(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    switch (i % 4) {
      case 0: text += "<!ELEMENT e" + k + " - O (a|b|c)+ -- the element of declaration " + k + " -->\n"; break;
      case 1: text += "<!ATTLIST e" + k + " id ID #IMPLIED kind (x|y|z) x -- its list -->\n"; break;
      case 2: text += "<!ENTITY % p" + k + " \"(#PCDATA|e" + k + ")*\" -- a model for later -->\n"; break;
      default: text += "<!NOTATION n" + k + " SYSTEM \"notation" + k + "\" -- and a notation -->\n"; break;
    }
  }
  return text;
}

// The events between the reference to `name` and its end.
std::vector<std::string> EventsOf(const FakeRun& run, const std::string& name) {
  // The lines must match RecordedEvent::line exactly, as Lines() writes them.
  const std::string opens = "ParameterEntityRef \"" + name + "\"";
  const std::string ends = "ParameterEntityRefEnd \"" + name + "\"";
  std::vector<std::string> lines;
  bool inside = false;
  for (const RecordedEvent& event : run.events) {
    // The first matching end stops the collection. Events of references nested inside, and their
    // own start and end lines, are kept.
    if (event.line == ends) break;
    if (inside) lines.push_back(event.line);
    // inside is set only after the check above, so the opening line itself is not collected. A
    // name never referred to gives an empty list.
    inside = inside || event.line == opens;
  }
  return lines;
}

// A DTD many times longer than the item buffer and the input buffer gives
// the same events read directly, read through an external parameter entity,
// and through parameter entities whose text refers to that one.
TEST(ParserEvents, ALongDtdReadThroughEntitiesGivesTheEventsItGivesReadDirectly) {
  const std::string body = Declarations(1000);
  // The body is more than three item buffers long, so the buffer must be refilled several times
  // during one declaration stream.
  ASSERT_GT(body.size(), 3u * SgmlParser::kItemCapacity);
  FakeHost direct;
  direct.mainText = body;
  const FakeRun read = direct.Run();
  ASSERT_TRUE(read.done);
  // gtest evaluates the streamed text only when the assertion fails, so messages[0] is read only
  // when a message exists.
  ASSERT_TRUE(read.messages.empty()) << read.messages[0].text;
  std::vector<std::string> expected;
  for (const RecordedEvent& event : read.events) expected.push_back(event.line);
  // Some 1000 declarations give more than 5000 events. A truncated stream cannot pass for the
  // whole one.
  ASSERT_GT(expected.size(), 5000u);

  // &#37; is the character reference for "%". The literals below therefore store "%ext;" as text,
  // and the external entity is read only when %ref; or %ref2; is used, not when the literal is
  // read.
  const std::string external = "<!ENTITY % ext SYSTEM \"body.ent\">\n";
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"an external parameter entity", external + "%ext;\n"},
      {"a parameter entity whose text refers to it", external + "<!ENTITY % ref \"&#37;ext;\">\n%ref;\n"},
      {"two such entities", external + "<!ENTITY % ref \"&#37;ext;\">\n<!ENTITY % ref2 \"&#37;ref;\">\n%ref2;\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeHost host;
    host.mainText = row.text;
    host.entities["body.ent"] = body;
    const FakeRun run = host.Run();
    ASSERT_TRUE(run.done);
    EXPECT_TRUE(run.messages.empty()) << run.messages[0].text;
    // Only the events inside the ext reference are compared. The starts and ends of ref and ref2
    // fall outside them.
    EXPECT_EQ(EventsOf(run, "ext"), expected);
    EXPECT_EQ(run.closedInputs.size(), run.openedInputs);
  }
}

// Where messages are located: the head source for the text, the innermost
// stream for the file position.
TEST(ParserEvents, MessagesAreLocated) {
  // entity, line and column locate the message in the head source, the text being parsed. file,
  // fileLine and fileColumn give the innermost stream's position in a file.
  struct LocationRow {
    const char* name;
    const char* text;
    const char* message;
    const char* entity;
    uint32_t line, column;
    const char* file;
    uint32_t fileLine, fileColumn;
  };
  const LocationRow rows[] = {
      {"in the main file", "<!ELEMENT a - - ANY>\n\n<!ELEMENT d - - (c|) >\n",
       "Error (line 3, column 20 in main.dtd): Invalid or missing SGML syntax was detected.", "main.dtd", 3, 20,
       "main.dtd", 3, 20},
      {"in an external parameter entity", "<!ENTITY % ext SYSTEM \"col.dtd\">\n%ext;\n",
       "Error (line 3, column 21 in col.dtd): Invalid or missing SGML syntax was detected.", "col.dtd", 3, 21,
       "col.dtd", 3, 21},
      {"in an internal parameter entity's text", "<!ENTITY % inner \"<!ELEMENT (a|b) - - (a,|) >\">\n%inner;\n",
       "Error (line 1, column 24 in inner): Invalid or missing SGML syntax was detected.", "inner", 1, 24, "main.dtd",
       2, 7},
  };
  for (const LocationRow& row : rows) {
    SCOPED_TRACE(row.name);
    FakeHost host = HostFor(row.text);
    // col.dtd is given to every row, but only the second row refers to it.
    host.entities["col.dtd"] = "<!ELEMENT c - - ANY>\n\n<!ELEMENT d - - (c,e|) >\n";
    const FakeRun run = host.Run();
    ASSERT_FALSE(run.messages.empty());
    const RecordedMessage& m = run.messages[0];
    EXPECT_EQ(m.text, row.message);
    EXPECT_EQ(m.code, EventCode::ErrorMessage);
    // Code 1 goes with the text about invalid or missing syntax, and severity 0 goes with "Error".
    EXPECT_EQ(m.location.code, 1);
    EXPECT_EQ(m.location.severity, 0);
    EXPECT_EQ(m.plain, "Invalid or missing SGML syntax was detected.");
    EXPECT_EQ(m.entity, row.entity);
    EXPECT_EQ(m.location.line, row.line);
    EXPECT_EQ(m.location.column, row.column);
    EXPECT_EQ(m.file, row.file);
    EXPECT_EQ(m.location.fileLine, row.fileLine);
    EXPECT_EQ(m.location.fileColumn, row.fileColumn);
    // The run goes on to its fatal message at the same place.
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[1].code, EventCode::FatalErrorMessage);
    // The fatal message shares the error's column, so it points at the same place.
    EXPECT_EQ(run.messages[1].location.column, row.column);
  }
}

// The recovery inserts the missing separator; once seven tokens have gone
// well the error counter is back at 0, and the next error is reported too.
TEST(ParserEvents, ASecondErrorAfterTheRecoveryIsReported) {
  // In "<!ELEMENT a - -ANY>", "ANY" begins at column 16 right after the "-", which is where both
  // messages must point.
  const FakeRun run = HostFor("<!ELEMENT a - -ANY>\n<!ELEMENT b - -ANY>\n").Run();
  ASSERT_TRUE(run.done);
  ASSERT_EQ(run.messages.size(), 2u);
  for (const RecordedMessage& message : run.messages) {
    EXPECT_EQ(message.code, EventCode::ErrorMessage);
    EXPECT_EQ(message.location.code, 1);
    EXPECT_EQ(message.location.column, 16u);
  }
  EXPECT_EQ(run.messages[0].location.line, 1u);
  EXPECT_EQ(run.messages[1].location.line, 2u);
  // Both declarations still come whole.
  int declarations = 0;
  // Each ElementDeclEnd adds 1 through the bool-to-int conversion.
  for (const RecordedEvent& event : run.events) declarations += event.code == EventCode::ElementDeclEnd;
  EXPECT_EQ(declarations, 2);
}

TEST(ParserEvents, ALongSourceNameIsShortenedInTheText) {
  const std::u16string name(5000, u'n');
  // The text stops inside a declaration, so the run gives exactly one message.
  FakeHost host = HostFor("<!ELEMENT a");
  // mainName keeps a pointer into name's buffer. That is valid because name lives until the end of
  // the test.
  host.mainName = name.c_str();
  const FakeRun run = host.Run();
  ASSERT_EQ(run.messages.size(), 1u);
  const std::string text = run.messages[0].text;
  // The shortened name keeps its last 197 units behind "...". The entity field keeps all 5000
  // units.
  EXPECT_NE(text.find(" in ..." + std::string(197, 'n') + "): "), std::string::npos) << text;
  EXPECT_EQ(run.messages[0].entity.size(), 5000u);
}

// Malformed DTDs: the first message, and a run that ends in ParseDone within
// a budget of steps.
TEST(ParserEvents, MalformedDtdsEndInTheDrain) {
  // A column of 0 means the column is not checked. In these rows that goes with messages raised at
  // the end of the input or at a passed limit.
  struct MalformedRow {
    const char* name;
    std::string text;
    int code;
    int severity;
    uint32_t line, column;
  };
  std::string nested;
  // The text has 400 opening parentheses and no closing one, which passes the nesting limit before
  // the input ends.
  for (int i = 0; i < 400; ++i) nested += "(";
  nested = "<!ELEMENT a - - " + nested + "b";
  // The rows with severity -1 stop the run: a limit passed, entities that refer to each other, or
  // input that ends inside a literal, comment or marked section.
  const MalformedRow rows[] = {
      {"missing \">\"", "<!ELEMENT a - - ANY\n<!ELEMENT b - - ANY>\n", 2, 0, 2, 1},
      {"stray \")\"", "<!ELEMENT a - - (b))>\n", 1, 0, 1, 20},
      {"stray \"]\"", "<!ELEMENT a - - ANY>]\n", 2, 0, 1, 21},
      {"(a|b,c)", "<!ELEMENT x - - (a|b,c)>\n", 1, 0, 1, 21},
      {"(a|)", "<!ELEMENT x - - (a|)>\n", 1, 0, 1, 20},
      {"undeclared parameter entity", "<!ELEMENT a - - ANY>\n%nope;\n", 2, 0, 2, 6},
      {"entities that refer to each other", "<!ELEMENT a - - ANY>\n<!ENTITY % b \"&#37;a;\"><!ENTITY % a \"%b;\">%a;\n",
       SgmlMessageEntitiesTooDeep, -1, 1, 3},
      {"open literal", "<!ENTITY a \"abc\n", 1, -1, 2, 0},
      {"<!ELEMENT a at the end", "<!ELEMENT a", 1, -1, 2, 0},
      {"a 100,000-unit name", "<!ELEMENT " + std::string(100000, 'n') + " - - ANY>\n", 2, 0, 1, 11},
      // The limits passed are named.
      {"a 20,000-unit literal", "<!ENTITY a \"" + std::string(20000, 'x') + "\">\n", SgmlMessageMarkupTooLong, -1, 1,
       0},
      {"400 nested groups", nested, SgmlMessageNestedTooDeeply, -1, 1, 0},
      {"unclosed comment", "<!ELEMENT a - - ANY>\n<!-- never closed\n", 1, -1, 3, 0},
      {"<![ IGNORE [ at the end", "<!ELEMENT a - - ANY>\n<![ IGNORE [ <!ELEMENT b", 1, -1, 3, 0},
  };
  for (const MalformedRow& row : rows) {
    SCOPED_TRACE(row.name);
    FakeHost host = HostFor(row.text.c_str());
    // The budget allows 64 steps per input unit plus 10,000. For example, the 100,000-unit name
    // row has 100,020 units, which gives 6,411,280 steps.
    host.stepLimit = 64 * row.text.size() + 10000;
    const FakeRun run = host.Run();
    EXPECT_TRUE(run.done);
    ASSERT_FALSE(run.messages.empty());
    const RecordedMessage& first = run.messages[0];
    EXPECT_EQ(first.location.code, row.code) << first.text;
    EXPECT_EQ(first.location.severity, row.severity) << first.text;
    EXPECT_EQ(first.location.line, row.line) << first.text;
    if (row.column != 0) {
      EXPECT_EQ(first.location.column, row.column) << first.text;
    }
    // Every message, including those raised at the end of the input, carries a line of at least 1.
    for (const RecordedMessage& message : run.messages) EXPECT_GE(message.location.line, 1u);
    // However the run ended, every input stream it opened must have been closed.
    EXPECT_EQ(run.closedInputs.size(), run.openedInputs);
  }
}

}  // namespace
}  // namespace vx::sgml
