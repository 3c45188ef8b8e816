// The parser's side of the host protocol, driven in process: the open and
// read requests, the drain after the end or a fatal message, the recovery
// counter, and answers the parser must ignore or clamp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "FakeHost.h"
#include "SgmlParser.h"

namespace vx::sgml {
namespace {

using namespace EventCode;

// The fatal message of a recovery that cannot get past the error it reported.
const std::string kCannotGetPast = "The parser cannot get past the error reported above, and stops here.";

// Keeps the last n codes, or every code when the run is shorter; for a run of 3 codes and n = 6,
// all 3 are returned.
std::vector<uint16_t> Tail(const std::vector<uint16_t>& codes, size_t n) {
  return std::vector<uint16_t>(codes.end() - std::min(n, codes.size()), codes.end());
}

// Walks the handshake by hand: each answer is written into the record and then the next ParseStep
// is taken. The record's Reserved field holds the instance's own address.
TEST(ParserProtocol, TheFirstStepsOpenInputAndOutputThenRead) {
  std::unique_ptr<SgmlParser> parser(FakeHost::Open());
  ASSERT_TRUE(parser);
  EventRecord& r = parser->record;
  EXPECT_EQ(r.Reserved, reinterpret_cast<uintptr_t>(parser.get()));
  r.Code = StartParse;
  r.Tag = 0;
  ASSERT_EQ(parser->ParseStep(), OpenMainInput);
  EXPECT_EQ(r.ArgCount, 1);
  // The input open request carries 1 in Args[0], and the output request at 233 carries 2.
  EXPECT_EQ(r.Args[0], 1u);
  r.Code = StreamOpened;
  r.Args[0] = StreamKindInput;
  r.Args[1] = 42;
  r.Args[2] = 0;
  ASSERT_EQ(parser->ParseStep(), OpenMainOutput);
  EXPECT_EQ(r.Args[0], 2u);
  r.Code = StreamOpened;
  r.Args[0] = StreamKindOutput;
  r.Args[1] = 43;
  // The read names the input handle the host gave (42). Args[2] points at a buffer, and Args[3]
  // gives its room in units.
  ASSERT_EQ(parser->ParseStep(), ReadText);
  EXPECT_EQ(r.Tag, 0u);
  EXPECT_EQ(r.ArgCount, 4);
  EXPECT_EQ(r.Args[0], 42u);
  EXPECT_EQ(r.Args[1], 1u);
  EXPECT_NE(r.Args[2], 0u);
  EXPECT_EQ(r.Args[3], SgmlParser::kInputUnits);
}

// Whole runs: the codes at the end, and the messages.
struct ProtocolRow {
  const char* name;
  const char* text;
  std::vector<uint16_t> tail;  // the last codes of the run
  std::vector<std::string> messages;
};

// Each row runs to the end. Only the last codes are compared, so the events before the drain may
// differ without failing a row.
TEST(ParserProtocol, RunsEndInTheDrain) {
  const ProtocolRow rows[] = {
      // The grammar needs a declaration: five silent insertions between the
      // error and the fatal message, which does not say the error again.
      {"empty input",
       "",
       {ReadText, ErrorMessage, FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Error (line 1, column 0 in main.dtd): Invalid or missing SGML syntax was detected.",
        "Fatal Error (line 1, column 0 in main.dtd): " + kCannotGetPast}},
      {"a stray character is never consumed",
       "<!ELEMENT a - - ANY $>\n",
       {ContentAny, ErrorMessage, FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Error (line 1, column 21 in main.dtd): An unrecognized word or character was detected.",
        "Fatal Error (line 1, column 21 in main.dtd): " + kCannotGetPast}},
      {"line 3 after two record ends",
       "\n\n<!ELEMENT a - - ANY) >\n",
       {FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Error (line 3, column 20 in main.dtd): An unrecognized word or character was detected.",
        "Fatal Error (line 3, column 20 in main.dtd): " + kCannotGetPast}},
      // A truncated declaration is an error at the end of the input.
      {"truncated declaration",
       "<!ELEMENT a",
       {ElementDeclStart, FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Fatal Error (line 2, column 0 in main.dtd): Invalid or missing SGML syntax was "
        "detected."}},
      {"an unclosed marked section",
       "<![ INCLUDE [\n<!ELEMENT a - - EMPTY>\n",
       {ElementDeclEnd, FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Fatal Error (line 3, column 0 in main.dtd): Invalid or missing SGML syntax was "
        "detected."}},
      {"open literal",
       "<!ENTITY a \"abc",
       {GeneralEntityDeclStart, FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Fatal Error (line 2, column 0 in main.dtd): Invalid or missing SGML syntax was "
        "detected."}},
      {"a leading parameter entity reference is refused",
       "%a;\n",
       {FatalErrorMessage, CloseInput, CloseOutput, ParseDone},
       {"Error (line 1, column 1 in main.dtd): Invalid or missing SGML syntax was detected.",
        "Fatal Error (line 1, column 1 in main.dtd): " + kCannotGetPast}},
      {"a good DTD",
       "<!ELEMENT a - - ANY>\n",
       {ElementTypeName, ElementDeclEnd, CloseInput, CloseOutput, ParseDone},
       {}},
  };
  // A fresh FakeHost for each row keeps streams and messages from leaking between rows.
  for (const ProtocolRow& row : rows) {
    SCOPED_TRACE(row.name);
    FakeHost host;
    host.mainText = row.text;
    const FakeRun run = host.Run();
    ASSERT_TRUE(run.done);
    EXPECT_EQ(Tail(run.codes, row.tail.size()), row.tail);
    std::vector<std::string> texts;
    for (const RecordedMessage& message : run.messages) texts.push_back(message.text);
    EXPECT_EQ(texts, row.messages);
  }
}

// The location in the message matches the named case in the rows, minus the " in main.dtd" part,
// and the recorded entity is null.
TEST(ParserProtocol, AnUnnamedStreamGivesMessagesWithoutAName) {
  FakeHost host;
  host.mainName = nullptr;
  host.mainText = "<!ELEMENT a";
  const FakeRun run = host.Run();
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "Fatal Error (line 2, column 0): Invalid or missing SGML syntax was detected.");
  EXPECT_EQ(run.messages[0].location.entity, nullptr);
}

// When the host does not answer the input open, the run still opens the output, closes only that,
// and ends. These four codes are the whole run.
TEST(ParserProtocol, WithoutTheMainInputTheRunClosesItsOutput) {
  FakeHost host;
  host.answerMainInput = false;
  const FakeRun run = host.Run();
  EXPECT_EQ(run.codes, (std::vector<uint16_t>{OpenMainInput, OpenMainOutput, CloseOutput, ParseDone}));
}

TEST(ParserProtocol, AfterParseDoneEveryStepIsParseDone) {
  std::unique_ptr<SgmlParser> parser(FakeHost::Open());
  FakeHost host;
  host.mainText = "<!ELEMENT a - - ANY>\n";
  FakeSession session(host, *parser);
  while (session.Step()) {
  }
  ASSERT_TRUE(session.run.done);
  EventRecord& r = parser->record;
  // Whatever the host leaves there, nothing starts again but StartParse.
  const uint16_t answers[] = {NoEvent, TextData, StreamOpened, ReadText};
  for (const uint16_t answer : answers) {
    r.Code = answer;
    r.Tag = answer == TextData ? 1 : 0;
    r.Args[0] = StreamKindInput;
    r.Args[1] = 99;
    EXPECT_EQ(parser->ParseStep(), ParseDone);
  }
  // StartParse restarts the same instance from its first request, which is what lets the fuzz run
  // reuse a single parser.
  r.Code = StartParse;
  r.Tag = 0;
  EXPECT_EQ(parser->ParseStep(), OpenMainInput);
}

// Answers the parser did not ask for, in the middle of a run, change nothing.
TEST(ParserProtocol, StrayAnswersChangeNothing) {
  // The clean run is the baseline that every stray answer below must reproduce exactly.
  FakeHost host;
  host.mainText = "<!ELEMENT a - - (b|c)*>\n<!ENTITY % e \"<!ELEMENT z - O EMPTY>\">%e;\n";
  const FakeRun clean = host.Run();
  ASSERT_TRUE(clean.messages.empty());

  struct Stray {
    const char* name;
    uint16_t code;
    uintptr_t tag;
  };
  // The cases cover a known code with an unexpected Tag, a known code nobody asked for, and a code
  // the parser does not know.
  const Stray strays[] = {
      {"TextData with Tag 0", TextData, 0},   {"an unasked TextData", TextData, 1},
      {"a code with Tag 2", StreamOpened, 2}, {"an unasked StreamOpened", StreamOpened, 0},
      {"an unknown code", 0x7777, 0},
  };
  for (const Stray& stray : strays) {
    SCOPED_TRACE(stray.name);
    // A new instance for each stray keeps the cases independent.
    std::unique_ptr<SgmlParser> parser(FakeHost::Open());
    FakeSession session(host, *parser);
    EventRecord& r = parser->record;
    while (session.Step()) {
      // After each DTD event the host leaves a stray answer behind.
      if (r.Tag == 7) {
        r.Code = stray.code;
        r.Tag = stray.tag;
        r.Args[0] = StreamKindInput;
        r.Args[1] = 500;
        r.Args[2] = 0;
      }
    }
    // Same output lines as the clean run and no messages mean that the stray answer was ignored.
    EXPECT_EQ(session.run.Lines(), clean.Lines());
    EXPECT_TRUE(session.run.messages.empty());
  }
}

// Claims 65535 units for a buffer of far less room; the parser must read no more than the room it
// offered.
TEST(ParserProtocol, AnOversizedTextDataIsClamped) {
  std::unique_ptr<SgmlParser> parser(FakeHost::Open());
  EventRecord& r = parser->record;
  r.Code = StartParse;
  ASSERT_EQ(parser->ParseStep(), OpenMainInput);
  r.Code = StreamOpened;
  r.Args[0] = StreamKindInput;
  r.Args[1] = 1;
  r.Args[2] = 0;
  ASSERT_EQ(parser->ParseStep(), OpenMainOutput);
  r.Code = StreamOpened;
  r.Args[0] = StreamKindOutput;
  r.Args[1] = 2;
  ASSERT_EQ(parser->ParseStep(), ReadText);
  // The host fills the room it was given with spaces and claims far more.
  auto* room = reinterpret_cast<char16_t*>(r.Args[2]);
  const size_t free = r.Args[3];
  for (size_t i = 0; i < free; ++i) room[i] = u' ';
  r.Code = TextData;
  r.Tag = 1;
  r.Args[0] = 65535;
  r.Args[1] = 1;
  uint16_t code = 0;
  // The step cap turns a runaway loop into a failed expectation at the end of the test instead of
  // a hang. After each step the host answers NoEvent.
  for (int step = 0; step < 100000 && code != ParseDone; ++step) {
    code = parser->ParseStep();
    if (code == ReadText) FAIL() << "the end was already delivered";
    r.Code = NoEvent;
  }
  EXPECT_EQ(code, ParseDone);
}

// Runs each DTD alone first, then steps both instances in turn until both finish. Equal codes and
// lines show that neither instance sees the other's state.
TEST(ParserProtocol, TwoInstancesSteppedAlternatelyGiveWhatEachGivesAlone) {
  FakeHost first;
  first.mainText = "<!ELEMENT a - - (b,c)>\n<!ENTITY % e \"<!ATTLIST a x CDATA #IMPLIED>\">%e;\n";
  FakeHost second;
  second.mainText = "<!NOTATION n SYSTEM \"n\">\n<!ENTITY f SYSTEM \"f\" NDATA n>\n<!ELEMENT";
  const FakeRun alone[] = {first.Run(), second.Run()};
  std::unique_ptr<SgmlParser> parsers[] = {std::unique_ptr<SgmlParser>(FakeHost::Open()),
                                           std::unique_ptr<SgmlParser>(FakeHost::Open())};
  FakeSession sessions[] = {FakeSession(first, *parsers[0]), FakeSession(second, *parsers[1])};
  bool going[] = {true, true};
  // A finished session is no longer stepped, while the other one goes on to its own end.
  while (going[0] || going[1]) {
    for (int i = 0; i < 2; ++i) {
      if (going[i]) going[i] = sessions[i].Step();
    }
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sessions[i].run.codes, alone[i].codes);
    EXPECT_EQ(sessions[i].run.Lines(), alone[i].Lines());
  }
}

}  // namespace
}  // namespace vx::sgml
