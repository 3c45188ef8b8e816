// DTD text that the parser cannot take as it stands: the limits it names
// when they are passed, a recovery that cannot get past an error, and
// characters that are not SGML characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventCodes.h"
#include "FakeHost.h"
#include "SgmlMessageCodes.h"

namespace vx::sgml {
namespace {

using namespace std::string_literals;

// Ten parameter entities, each holding ten references to the one before:
// %l4; would be 30,000 units.
std::string Laughs() {
  std::string text = "<!ENTITY % l0 \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    std::string references;
    for (int j = 0; j < 10; ++j) references += "%l" + std::to_string(i - 1) + ";";
    text += "<!ENTITY % l" + std::to_string(i) + " \"" + references + "\">\n";
  }
  return text + "<!ELEMENT x - - ANY>\n";
}

// External parameter entities e1 to e<depth>, each referring to the next;
// the last declares an element.
FakeHost NestedEntities(int depth) {
  FakeHost host;
  for (int i = 1; i <= depth; ++i) {
    host.mainText += "<!ENTITY % e" + std::to_string(i) + " SYSTEM \"e" + std::to_string(i) + ".ent\">\n";
    host.entities["e" + std::to_string(i) + ".ent"] =
        i == depth ? "<!ELEMENT x - - ANY>\n" : "%e" + std::to_string(i + 1) + ";\n";
  }
  host.mainText += "%e1;\n";
  return host;
}

// A limit passed ends the run with a message that names it, from the place
// where it was passed; what stays within the limit parses in silence.
TEST(ParserBadInput, TheLimitPassedIsNamedWhereItIsPassed) {
  struct Row {
    const char* name;
    FakeHost host;
    int code;            // of the one message, fatal
    const char* entity;  // the source it was raised in
  };
  FakeHost literal;
  literal.mainText = "<!ENTITY big \"" + std::string(16400, 'a') + "\">\n";
  FakeHost laughs;
  laughs.mainText = Laughs();
  FakeHost instruction;
  instruction.mainText = "<?" + std::string(20000, 'p') + ">\n";
  // A parameter entity reference in a literal is replaced when the literal
  // is read: the external entity's whole text becomes the literal's. Its
  // lines are 65 units each, RS and RE included.
  auto joined = [](int units) {
    FakeHost host;
    host.mainText = "<!ENTITY % ext SYSTEM \"ext.ent\">\n<!ENTITY % ref \"%ext;\">\n%ref;\n";
    for (int i = 0; i < units / 65; ++i)
      host.entities["ext.ent"] += "<!ELEMENT x - - ANY -- a declaration of the external entity -->\n";
    return host;
  };

  const Row rows[] = {
      {"a literal of 16,400 units", literal, SgmlMessageMarkupTooLong, "main.dtd"},
      {"parameter entities that multiply", laughs, SgmlMessageMarkupTooLong, "l3"},
      {"a processing instruction of 20,000 units", instruction, SgmlMessageMarkupTooLong, "main.dtd"},
      {"an external entity of 16,700 units read into a literal", joined(16700), SgmlMessageMarkupTooLong, "ext.ent"},
      {"external entities nested 40 deep", NestedEntities(40), SgmlMessageEntitiesTooDeep, "e31.ent"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FakeRun run = row.host.Run();
    ASSERT_TRUE(run.done);
    ASSERT_EQ(run.messages.size(), 1u);
    const RecordedMessage& message = run.messages[0];
    EXPECT_EQ(message.code, EventCode::FatalErrorMessage);
    EXPECT_EQ(message.location.code, row.code) << message.text;
    EXPECT_EQ(message.entity, row.entity) << message.text;
    EXPECT_EQ(run.closedInputs.size(), run.openedInputs);
  }

  FakeHost fits;
  fits.mainText = "<!ENTITY big \"" + std::string(16000, 'a') + "\">\n";
  EXPECT_TRUE(fits.Run().messages.empty());
  EXPECT_TRUE(joined(16000).Run().messages.empty());
  EXPECT_TRUE(NestedEntities(31).Run().messages.empty());
}

// The error is said once: the fatal message that follows it, when the
// recovery cannot get past it, says only that the parse stops there.
TEST(ParserBadInput, AnErrorTheRecoveryCannotGetPastIsSaidOnce) {
  FakeHost host;
  host.mainText = "<!ELEMENT a - - (b) #junk>\n";
  const FakeRun run = host.Run();
  ASSERT_TRUE(run.done);
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0].text,
            "Error (line 1, column 21 in main.dtd): Invalid or missing SGML syntax was detected.");
  EXPECT_EQ(run.messages[1].code, EventCode::FatalErrorMessage);
  EXPECT_EQ(run.messages[1].location.code, SgmlMessageCannotGetPast);
  EXPECT_EQ(run.messages[1].text,
            "Fatal Error (line 1, column 21 in main.dtd): The parser cannot get past the error reported above, and "
            "stops here.");
}

// A non-SGML character is skipped with a message at its place (one for a
// run of the same character), and no token holds one: a name ends at it.
TEST(ParserBadInput, NonSgmlCharactersAreReportedWhereTheyStand) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
    std::string events;  // the first events, or all when the run has no other message
  };
  const std::string element = "ElementDeclStart\nMinimization 0\nContentAny\nElementTypeName \"a\"\nElementDeclEnd\n";
  const Row rows[] = {
      {"100,000 NULs before a declaration",
       std::string(100000, '\0') + "<!ELEMENT a - - ANY>\n",
       {"Error (line 1, column 1 in main.dtd): 100000 non-SGML characters (number 0) were detected and ignored."},
       element},
      {"a NUL where a separator may stand",
       "<!ELEMENT a\0 - - ANY>\n"s,
       {"Error (line 1, column 12 in main.dtd): A non-SGML character (number 0) was detected and ignored."},
       element},
      {"a NUL inside a name ends it",
       "<!ELEMENT a\0b - - ANY>\n"s,
       {"Error (line 1, column 12 in main.dtd): A non-SGML character (number 0) was detected and ignored.",
        "Error (line 1, column 13 in main.dtd): Invalid or missing SGML syntax was detected.",
        "Fatal Error (line 1, column 13 in main.dtd): The parser cannot get past the error reported above, and stops "
        "here."},
       "ElementDeclStart\n"},
      {"NULs in a literal and a comment",
       "<!ENTITY e \"a\0\0b\">\n<!-- c\0d -->\n"s,
       {"Error (line 1, column 14 in main.dtd): 2 non-SGML characters (number 0) were detected and ignored.",
        "Error (line 2, column 7 in main.dtd): A non-SGML character (number 0) was detected and ignored."},
       // The comment's text comes in two pieces, as around a line end.
       "GeneralEntityDeclStart \"e\"\nEntityText \"ab\" 2\nEntityDeclEnd\nCommentDeclStart\nCommentStart\n"
       "CommentText \" c\" 2\nCommentText \"d \" 2\nCommentEnd\nCommentDeclEnd\n"},
      {"two characters, each its own run",
       "\0\x01\x01<!ELEMENT a - - ANY>\n"s,
       {"Error (line 1, column 1 in main.dtd): A non-SGML character (number 0) was detected and ignored.",
        "Error (line 1, column 2 in main.dtd): 2 non-SGML characters (number 1) were detected and ignored."},
       element},
      {"a NUL at the end of the input",
       "<!ELEMENT a - - ANY>\n\0"s,
       {"Error (line 2, column 1 in main.dtd): A non-SGML character (number 0) was detected and ignored."},
       element},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeHost host;
    host.mainText = row.text;
    const FakeRun run = host.Run();
    ASSERT_TRUE(run.done);
    std::vector<std::string> texts;
    for (const RecordedMessage& message : run.messages) texts.push_back(message.text);
    EXPECT_EQ(texts, row.messages);
    EXPECT_EQ(run.Lines().substr(0, row.events.size()), row.events) << run.Lines();
    EXPECT_EQ(run.closedInputs.size(), run.openedInputs);
  }

  // In an external entity the place is the entity file's.
  FakeHost host;
  host.mainText = "<!ENTITY % ext SYSTEM \"ext.ent\">\n%ext;\n";
  host.entities["ext.ent"] = "<!ELEMENT x - - ANY>\n\0\0\0<!ELEMENT y - - ANY>\n"s;
  const FakeRun run = host.Run();
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].file, "ext.ent");
  EXPECT_EQ(run.messages[0].location.fileLine, 2u);
  EXPECT_EQ(run.messages[0].location.fileColumn, 1u);
  EXPECT_EQ(run.messages[0].location.code, SgmlMessageNonSgmlCharacters);
}

}  // namespace
}  // namespace vx::sgml
