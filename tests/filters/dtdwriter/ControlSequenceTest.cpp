// The codes a run goes through: opening, reading, closing, and the replies to
// what a host or a file leaves in the record.

#include <functional>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "WriterRun.h"

namespace vx::dtd::test {
namespace {

namespace code = EventCode;

// The texts the host logs in messages for an unknown structure and for an error.
const std::string kUnknownText = " Error - Invalid Structure default";
const std::string kErrorText = " Error - Invalid Structure ";

// A declaration that is written: one TextOut.
constexpr const char* kOneDeclaration =
    "ElementDeclStart\nMinimization 0\nContentEmpty\nElementTypeName br\nElementDeclEnd\n";

struct ControlRow {
  const char* what;
  std::string script;
  HostSettings settings;
  // A faulty host: changes the record after the answer to `code`.
  std::function<void(EventRecord&, std::uint16_t code)> fault;
  std::vector<std::uint16_t> codes;
  std::vector<std::string> messages;
  // Checks of the record's fields at given steps.
  std::function<void(const HostLog&)> check;
  bool hostFailures = false;  // the host is expected to find something wrong
};

std::vector<ControlRow> ControlRows() {
  // Adding 2^32 to handles and kinds shows up any value cut to 32 bits.
  const std::uintptr_t high = std::uintptr_t{1} << 32;
  std::vector<ControlRow> rows;
  // An empty script still opens both streams, reads once, closes both and reports done.
  rows.push_back({"an empty input",
                  "",
                  {},
                  nullptr,
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::CloseInput, code::CloseOutput,
                   code::ParseDone},
                  {},
                  [](const HostLog& log) {
                    EXPECT_TRUE(log.texts.empty());
                    EXPECT_EQ(log.steps[0].args[0], StreamKindInput);
                    EXPECT_EQ(log.steps[1].args[0], StreamKindOutput);
                    EXPECT_EQ(log.steps[2].args[1], 1u);  // the read tag of a run
                    // The default handles, 0x10 and 0x20, come back in CloseInput and CloseOutput.
                    EXPECT_EQ(log.steps[3].args[0], 0x10u);
                    EXPECT_EQ(log.steps[4].args[0], 0x20u);
                  }});
  // The script's own message text is not passed on. The host gets the fixed unknown-structure
  // text, with one argument and tag 0.
  rows.push_back({"the stream's message for a foreign file",
                  "FatalErrorMessage \"Error - Unknown File Format\"\n",
                  {},
                  nullptr,
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::FatalErrorMessage,
                   code::ReadRecord, code::CloseInput, code::CloseOutput, code::ParseDone},
                  {kUnknownText},
                  [](const HostLog& log) {
                    EXPECT_EQ(log.steps[3].argCount, 1);
                    EXPECT_EQ(log.steps[3].tag, 0u);
                  }});
  HostSettings noStart;
  noStart.startParse = false;
  // Without StartParse the writer only closes the output, with handle 0, and reports done.
  rows.push_back({"NoEvent before any StartParse",
                  "",
                  noStart,
                  nullptr,
                  {code::CloseOutput, code::ParseDone},
                  {},
                  [](const HostLog& log) { EXPECT_EQ(log.steps[0].args[0], 0u); }});
  // A CloseInput code still in the record after its answer draws the unknown-structure message
  // before the output closes.
  rows.push_back({"a CloseInput left in the record",
                  "",
                  {},
                  [](EventRecord& record, std::uint16_t answered) {
                    if (answered == code::CloseInput) record.Code = code::CloseInput;
                  },
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::CloseInput,
                   code::FatalErrorMessage, code::CloseOutput, code::ParseDone},
                  {kUnknownText},
                  nullptr});
  // An output of kind 3 is still read, and ReadRecord carries the returned 0x30 and 3. The host
  // logs a failure of its own here.
  rows.push_back({"a stream of kind 3",
                  "",
                  {},
                  [](EventRecord& record, std::uint16_t answered) {
                    if (answered != code::OpenMainOutput) return;
                    record.Args[0] = 3;
                    record.Args[1] = 0x30;
                  },
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::CloseInput, code::CloseOutput,
                   code::ParseDone},
                  {},
                  [](const HostLog& log) {
                    EXPECT_EQ(log.steps[2].args[0], 0x30u);
                    EXPECT_EQ(log.steps[2].args[1], 3u);
                  },
                  true});
  HostSettings highHandles;
  highHandles.inputHandle = high + 0x10;
  highHandles.outputHandle = 2 * high + 0x20;
  // Handles keep their high halves in every call that carries them: the read, TextOut's tag and
  // both closes.
  rows.push_back({"handles above 2^32",
                  kOneDeclaration,
                  highHandles,
                  nullptr,
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::ReadRecord, code::ReadRecord,
                   code::ReadRecord, code::ReadRecord, code::TextOut, code::ReadRecord, code::CloseInput,
                   code::CloseOutput, code::ParseDone},
                  {},
                  [high](const HostLog& log) {
                    EXPECT_EQ(log.steps[2].args[0], high + 0x10);
                    EXPECT_EQ(log.steps[7].tag, 2 * high + 0x20);
                    EXPECT_EQ(log.steps[9].args[0], high + 0x10);
                    EXPECT_EQ(log.steps[10].args[0], 2 * high + 0x20);
                  }});
  // The kind is compared in full width, so high + 1 is not kind 1. The output is not opened, and
  // reading uses the input handle 0x10 with that kind passed on.
  rows.push_back({"kind 0x100000001 is not kind 1",
                  "",
                  {},
                  [high](EventRecord& record, std::uint16_t answered) {
                    if (answered == code::OpenMainInput) record.Args[0] = high + 1;
                  },
                  {code::OpenMainInput, code::ReadRecord, code::CloseInput, code::CloseOutput, code::ParseDone},
                  {},
                  [high](const HostLog& log) {
                    EXPECT_EQ(log.steps[1].args[0], 0x10u);  // the stream handed over
                    EXPECT_EQ(log.steps[1].args[1], high + 1);
                  },
                  true});
  // Each of the three raw records draws the unknown-structure message, and the declaration after
  // them is still written.
  rows.push_back({"StartParse and StreamOpened arriving as records",
                  std::string("raw 1 0\nraw 7 3 1 0x99 0\nraw 9 2 0x99 1\n") + kOneDeclaration,
                  {},
                  nullptr,
                  {code::OpenMainInput, code::OpenMainOutput, code::ReadRecord, code::FatalErrorMessage,
                   code::ReadRecord, code::FatalErrorMessage, code::ReadRecord, code::FatalErrorMessage,
                   code::ReadRecord, code::ReadRecord, code::ReadRecord, code::ReadRecord, code::ReadRecord,
                   code::TextOut, code::ReadRecord, code::CloseInput, code::CloseOutput, code::ParseDone},
                  {kUnknownText, kUnknownText, kUnknownText},
                  [](const HostLog& log) {
                    EXPECT_EQ(log.texts, std::vector<std::string>{"<!ELEMENT br  - -  EMPTY  >\r\n\r\n"});
                  }});
  return rows;
}

class ControlSequenceTest : public WriterRunTest {};

TEST_F(ControlSequenceTest, EachRunGoesThroughItsCodes) {
  for (const ControlRow& row : ControlRows()) {
    SCOPED_TRACE(row.what);
    ScriptedHost host(LinkedWriter(), environment.Global(), Script(row.script), row.settings);
    // The writer must open before anything is run.
    ASSERT_TRUE(host.Opened());
    // Set after construction and before Run, so the fault sees every answer.
    host.afterAnswer = row.fault;
    const HostLog& log = host.Run();
    EXPECT_TRUE(log.completed);
    EXPECT_EQ(log.Codes(), row.codes);
    EXPECT_EQ(log.messages, row.messages);
    if (!row.hostFailures) {
      // The message is built only when the check fails, so front() is read only when failures is
      // not empty.
      EXPECT_TRUE(log.failures.empty()) << log.failures.front();
    }
    // A run shorter than expected has already failed the codes check, and the check's step indexes
    // would then be out of range.
    if (row.check && log.steps.size() >= row.codes.size()) row.check(log);
  }
}

// Each instance keeps its own run: two runs stepped in turn give each the
// texts it gives alone.
TEST_F(ControlSequenceTest, TwoInstancesRunInterleaved) {
  // Each script first runs alone to give its reference texts.
  const std::string first =
      "ElementDeclStart\nMinimization 2\nModelName a\nElementTypeName one\nElementDeclEnd\n"
      "GeneralEntityDeclStart e\nEntityText \"x\"\nEntityDeclEnd\n";
  const std::string second =
      "NotationDeclStart n\nNotationSystemId n.exe\nNotationDeclEnd\n"
      "ElementDeclStart\nModelName b\nElementTypeName two\nElementDeclEnd\n";
  // Different handles keep the two interleaved runs apart.
  HostSettings otherHandles;
  otherHandles.inputHandle = 0x110;
  otherHandles.outputHandle = 0x120;
  ScriptedHost alone1(LinkedWriter(), environment.Global(), Script(first));
  ScriptedHost alone2(LinkedWriter(), environment.Global(), Script(second), otherHandles);
  const std::vector<std::string> texts1 = alone1.Run().texts;
  const std::vector<std::string> texts2 = alone2.Run().texts;
  ASSERT_EQ(texts1.size(), 2u);
  ASSERT_EQ(texts2.size(), 2u);

  ScriptedHost host1(LinkedWriter(), environment.Global(), Script(first));
  ScriptedHost host2(LinkedWriter(), environment.Global(), Script(second), otherHandles);
  host1.Start();
  host2.Start();
  bool running1 = true;
  bool running2 = true;
  // Each host is stepped in turn until its Step returns false, so the two runs' calls interleave.
  while (running1 || running2) {
    if (running1) running1 = host1.Step();
    if (running2) running2 = host2.Step();
  }
  EXPECT_TRUE(host1.Log().completed);
  EXPECT_TRUE(host2.Log().completed);
  EXPECT_EQ(host1.Log().texts, texts1);
  EXPECT_EQ(host2.Log().texts, texts2);
  EXPECT_TRUE(host1.Log().failures.empty());
  EXPECT_TRUE(host2.Log().failures.empty());
}

}  // namespace
}  // namespace vx::dtd::test
