// Events out of order, counts beyond their operands, values out of range and
// records that cannot be read: each is refused at its step, nothing written
// half, and a well-formed declaration after it is still written exactly.

#include <string>
#include <vector>

#include "WriterRun.h"

namespace vx::dtd::test {
namespace {

// One transcript entry of exactly this text is expected for each refused event.
const std::string kError = "!  Error - Invalid Structure ";

// Appended to every row's script; kWellFormedText is the exact output the row must still produce
// at the end.
constexpr const char* kWellFormed =
    "ElementDeclStart\nMinimization 0\nContentEmpty\nElementTypeName ok\nElementDeclEnd\n";
const std::string kWellFormedText = "<!ELEMENT ok  - -  EMPTY  >\r\n\r\n";

struct MalformedRow {
  const char* what;
  std::string script;
  // Rows whose declaration survives its refusal expect that declaration's text after the error.
  std::vector<std::string> transcript;  // before the well-formed declaration
};

// Concatenates the line the given number of times: ("x\n", 3) gives "x\nx\nx\n".
std::string Repeated(const char* line, std::size_t times) {
  std::string lines;
  for (std::size_t i = 0; i < times; ++i) lines += line;
  return lines;
}

std::vector<MalformedRow> MalformedRows() {
  const std::string modelA = "ElementDeclStart\nMinimization 0\nModelName a\n";
  const std::string endE = "ElementTypeName e\nElementDeclEnd\n";
  const std::string elementE = "<!ELEMENT e  - - (a) >\r\n\r\n";
  const std::string entityE = "<!ENTITY e  \"t\" >\r\n\r\n";
  // A name and 1,023 stars make a tree 1,024 levels deep: every further star
  // is refused, and so is the declaration node that would stand above it.
  const std::size_t stars = 100'000;
  // 100,000 − 1,023 + 2 = 98,979 error entries, and no text for e follows them.
  std::vector<std::string> deep(stars - 1023 + 2, kError);
  // The row with a declaration that never ended expects nothing at all before the well-formed
  // text.
  return {
      {"EntityText with nothing open", "EntityText \"x\"\n", {kError}},
      {"EntityText inside an element declaration", modelA + "EntityText \"x\"\n" + endE, {kError, elementE}},
      {"DataAttributeValue before any name",
       "GeneralEntityDeclStart e\nEntitySystemId e.gif\nNdataEntityType\nEntityNotationName gif\n"
       "DataAttributeValue \"1\"\nEntityDeclEnd\n",
       {kError, "<!ENTITY e   SYSTEM \"e.gif\"  NDATA gif   >\r\n\r\n"}},
      {"AttributeDefStart outside a list", "AttributeDefStart x\n", {kError}},
      {"AttributeDefEnd outside a list", "AttributeDefEnd\n", {kError}},
      {"ModelName a then SeqGroup 50", modelA + "SeqGroup 50\n" + endE, {kError, elementE}},
      {"OccurPlus on the marker",
       "ElementDeclStart\nMinimization 0\nOccurPlus\nModelName a\n" + endE,
       {kError, elementE}},
      {"ElementTypeName alone", "ElementTypeName e\n", {kError}},
      {"ElementDeclEnd alone", "ElementDeclEnd\n", {kError}},
      {"EntityDeclEnd over a list record",
       "AttlistDeclStart\nAttlistElementName a\nEntityDeclEnd\nAttributeDefStart x\n"
       "DeclaredCdata\nDefaultImplied\nAttributeDefEnd\nAttlistDeclEnd\n",
       {kError, "<!ATTLIST a\r\n" + std::string(15, ' ') + "x  CDATA    #IMPLIED  >\r\n\r\n"}},
      {"NotationPublicId over an entity",
       "GeneralEntityDeclStart e\nNotationPublicId \"-//X//EN\"\nEntityText \"t\"\nEntityDeclEnd\n",
       {kError, entityE}},
      {"Minimization 7 is not stored",
       "ElementDeclStart\nMinimization 7\nModelName a\n" + endE,
       {kError, "<!ELEMENT e  (a) >\r\n\r\n"}},
      {"a string event with ArgCount 0", modelA + "raw 0x2026 0\n" + endE, {kError, elementE}},
      {"a string event with a null pointer", modelA + "raw 0x2026 1 0\n" + endE, {kError, elementE}},
      {"a counted text with a null pointer and units",
       "GeneralEntityDeclStart e\nraw 0x10B5 2 0 3\nEntityText \"t\"\nEntityDeclEnd\n",
       {kError, entityE}},
      {"100,000 OccurStar", modelA + Repeated("OccurStar\n", stars) + endE, deep},
      {"a declaration never ended", "GeneralEntityDeclStart open\nEntityText \"t\"\n", {}},
  };
}

class MalformedOrderTest : public WriterRunTest {};

TEST_F(MalformedOrderTest, EachIsRefusedAndTheRunGoesOn) {
  for (const MalformedRow& row : MalformedRows()) {
    SCOPED_TRACE(row.what);
    // Each row gets its own run with the well-formed script appended, so state left behind by a
    // refusal would change the final declaration's text.
    const HostLog log = Run(row.script + kWellFormed);
    EXPECT_TRUE(log.completed);
    // Refusals are expected as transcript errors only, never as host failures or an unfinished
    // run.
    EXPECT_TRUE(log.failures.empty());
    std::vector<std::string> expected = row.transcript;
    expected.push_back(kWellFormedText);
    // The whole transcript is compared, so an extra or partial write fails the row.
    EXPECT_EQ(log.Transcript(), expected);
  }
}

}  // namespace
}  // namespace vx::dtd::test
