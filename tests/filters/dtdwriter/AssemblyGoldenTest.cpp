// Declarations rebuilt from their events, script for script, to the exact
// texts the host is given.

#include <string>
#include <vector>

#include "WriterRun.h"

namespace vx::dtd::test {
namespace {

// The doctype row shows this message between the doctype's lines.
const std::string kUnknown = "!  Error - Invalid Structure default";
// Written for the element declaration without a type name in the last row. That declaration's
// comments are lost, while those of the comment declaration after it stay.
const std::string kError = "!  Error - Invalid Structure ";
// Continuation lines of an attribute list begin with these 15 spaces.
const std::string kIndent(15, ' ');

// An empty transcript means the script writes nothing.
struct AssemblyRow {
  const char* what;
  const char* script;
  std::vector<std::string> transcript;
};

// Minimization n writes two flags: 0 gives "- -", 1 gives "- O", 2 gives "O -" and 3 gives "O O".
// SeqGroup n and OrGroup n join the last n model items with " , " or " | ". An occurrence event
// marks what comes just before it, so OccurPlus after ModelName section gives section+.
std::vector<AssemblyRow> AssemblyRows() {
  return {
      {"the chapter example",
       "ElementDeclStart\nMinimization 2\nModelName title\nModelName section\nOccurPlus\n"
       "SeqGroup 2\nExclusionName note\nExclusionGroup 1\nElementTypeName chapter\n"
       "ElementDeclEnd\n",
       {"<!ELEMENT chapter  O - (title , section+) -(note) >\r\n\r\n"}},
      {"a one-name model",
       "ElementDeclStart\nMinimization 0\nModelName p\nElementTypeName sect\nElementDeclEnd\n",
       {"<!ELEMENT sect  - - (p) >\r\n\r\n"}},
      {"a name group",
       "ElementDeclStart\nMinimization 1\nContentPcdata\nElementTypeName title\n"
       "ElementTypeName note\nElementDeclEnd\n",
       {"<!ELEMENT (title , note)  - O (#PCDATA) >\r\n\r\n"}},
      {"a declaration with no model writes nothing",
       "ElementDeclStart\nMinimization 0\nElementTypeName e\nElementDeclEnd\n",
       {}},
      {"SeqGroup 0 is the empty group",
       "ElementDeclStart\nMinimization 0\nSeqGroup 0\nElementTypeName e\nElementDeclEnd\n",
       {"<!ELEMENT e  - - () >\r\n\r\n"}},
      {"no Minimization: none written, none carried over",
       "ElementDeclStart\nMinimization 3\nContentEmpty\nElementTypeName a\nElementDeclEnd\n"
       "ElementDeclStart\nModelName a\nElementTypeName e\nElementDeclEnd\n",
       {"<!ELEMENT a  O O  EMPTY  >\r\n\r\n", "<!ELEMENT e  (a) >\r\n\r\n"}},
      {"EntityPublicId after a text: the text stays, its keyword goes",
       "GeneralEntityDeclStart e\nCdataEntityText \"t\"\nEntityPublicId \"-//X//EN\"\n"
       "EntityDeclEnd\n",
       {"<!ENTITY e  \"t\" >\r\n\r\n"}},
      {"an attribute list without definitions writes nothing",
       "AttlistDeclStart\nAttlistElementName a\nAttlistDeclEnd\n",
       {}},
      {"a reference between declarations, then the entity's declarations",
       "ParameterEntityRef ents\nGeneralEntityDeclStart a\nEntityText \"x\"\nEntityDeclEnd\n"
       "ParameterEntityRefEnd ents\n",
       {"<!-- %ents; -->\r\n", "<!ENTITY a  \"x\" >\r\n\r\n"}},
      {"a reference inside a model writes no line",
       "ElementDeclStart\nMinimization 0\nParameterEntityRef inline\nModelName b\nModelName br\n"
       "OrGroup 2\nParameterEntityRefEnd inline\nOccurStar\nElementTypeName p\nElementDeclEnd\n",
       {"<!ELEMENT p  - - (b | br)* >\r\n\r\n"}},
      {"a doctype with an external identifier",
       "DoctypeStart\nDoctypeName doc\nDoctypeExternalId\nDoctypeSystemId doc.dtd\n"
       "ElementDeclStart\nMinimization 0\nContentCdata\nElementTypeName b\nElementDeclEnd\n"
       "ExternalSubsetStart\n"
       "ElementDeclStart\nMinimization 0\nContentEmpty\nElementTypeName br\nElementDeclEnd\n"
       "ExternalSubsetEnd\nDoctypeEnd\n",
       {"<!DOCTYPE doc [\r\n", kUnknown, kUnknown, "<!ELEMENT b  - -  CDATA  >\r\n\r\n", kUnknown,
        "<!ELEMENT br  - -  EMPTY  >\r\n\r\n", kUnknown, "]>\r\n"}},
      {"the comments of a declaration and of a definition",
       "AttlistDeclStart\nCommentStart\nCommentText \" list  comment \"\nCommentEnd\n"
       "AttlistElementName a\nAttributeDefStart x\nDeclaredCdata\nDefaultImplied\n"
       "CommentStart\nCommentText \"one\\rtwo\"\nCommentEnd\nAttributeDefEnd\nAttlistDeclEnd\n",
       {"<!ATTLIST a --<Title>list comment--\r\n" + kIndent + "--list comment--\r\n" + kIndent + "\r\n" + kIndent +
        "x  CDATA    #IMPLIED \r\n" + kIndent + "--<Title>one-- --one-- --two--\r\n" + kIndent + " >\r\n\r\n"}},
      {"an indicator over a one-member group whose member has its own: (b*)*",
       "ElementDeclStart\nMinimization 0\nModelName b\nOccurStar\nOccurStar\nElementTypeName x\n"
       "ElementDeclEnd\n",
       {"<!ELEMENT x  - - (b*)* >\r\n\r\n"}},
      {"a default value keeps the references the parser kept; other \"&\" stays a reference",
       "AttlistDeclStart\nAttributeDefStart a\nDeclaredCdata\nDefaultValueToken \"x&amp;y&#38;z\"\n"
       "AttributeDefEnd\nAttlistElementName d\nAttlistDeclEnd\n"
       "GeneralEntityDeclStart e\nEntityText \"x&amp;y\"\nEntityDeclEnd\n",
       {"<!ATTLIST d\r\n" + kIndent + "a  CDATA   \"x&amp;y&#38;z\" >\r\n\r\n",
        "<!ENTITY e  \"x&#38;amp;y\" >\r\n\r\n"}},
      {"a comment declaration after a refused element declaration keeps its comments",
       "ElementDeclStart\nMinimization 0\nCommentStart\nCommentText \"lost\"\nCommentEnd\n"
       "ModelName a\nElementDeclEnd\n"
       "CommentDeclStart\nCommentStart\nCommentText \" hello \"\nCommentEnd\nCommentDeclEnd\n",
       {kError, "<!--<Title>hello--\r\n--hello--\r\n >\r\n"}},
  };
}

class AssemblyGoldenTest : public WriterRunTest {};

TEST_F(AssemblyGoldenTest, EachScriptGivesItsTexts) {
  for (const AssemblyRow& row : AssemblyRows()) {
    SCOPED_TRACE(row.what);
    // The rows run one after another in the same fixture.
    const HostLog log = Run(row.script);
    EXPECT_TRUE(log.completed);
    EXPECT_TRUE(log.failures.empty());
    // The texts and messages must match the row in number and in order.
    EXPECT_EQ(log.Transcript(), row.transcript);
  }
}

}  // namespace
}  // namespace vx::dtd::test
