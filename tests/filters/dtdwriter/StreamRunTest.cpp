// A run over the entity manager's own streams: a binary event file in, a
// text file out, the host in between as small as the protocol allows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BinaryInputStream.h"
#include "EventCodes.h"
#include "EventFileBuilder.h"
#include "Exports.h"
#include "RealEnvironment.h"
#include "ScriptEventFile.h"
#include "TextOutputStream.h"
#include "WriterRun.h"
#include "tests/support/scratch_directory.h"

namespace vx::dtd::test {
namespace {

namespace code = EventCode;

struct StreamRun {
  std::vector<std::uint16_t> codes;
  std::vector<std::string> messages;  // from the stream and the writer alike
  std::string output;
};

// Stops at the first zero unit and returns an empty string for null. Each unit keeps only its low
// byte.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; text != nullptr && *text != 0; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// The overview's host loop over one input file and one output file.
StreamRun RunOverStreams(MessageObject* environment, const std::string& in, const std::string& out) {
  StreamRun run;
  BinaryInputStream input;
  TextOutputStream output;
  EXPECT_EQ(input.Open(in.c_str()), 1);
  EXPECT_EQ(output.Open(out.c_str()), 1);
  void* instance = vxOpen(environment);
  EXPECT_NE(instance, nullptr);
  // Without an instance there is nothing to drive, so the run comes back empty.
  if (instance == nullptr) return run;
  // The instance pointer is the record shared with the writer.
  auto& record = *static_cast<EventRecord*>(instance);
  record.Code = code::StartParse;
  // The cap of 1000 ends a run that never reaches ParseDone.
  for (int step = 0; step < 1000; ++step) {
    const std::uint16_t answered = vxParse(instance);
    run.codes.push_back(answered);
    if (answered == code::ParseDone) break;
    switch (answered) {
      case code::OpenMainInput:
      case code::OpenMainOutput:
        record.Code = code::StreamOpened;
        record.ArgCount = 3;
        record.Args[0] = answered == code::OpenMainInput ? StreamKindInput : StreamKindOutput;
        // The stream object's address serves as the handle, so ReadRecord can be checked against
        // it and every output record against the Tag.
        record.Args[1] = answered == code::OpenMainInput ? reinterpret_cast<std::uintptr_t>(&input)
                                                         : reinterpret_cast<std::uintptr_t>(&output);
        break;
      case code::ReadRecord:
        EXPECT_EQ(record.Args[0], reinterpret_cast<std::uintptr_t>(&input));
        // The stream fills the writer's record directly. On an unreadable file it puts a
        // FatalErrorMessage there, which is logged now and then handed to the writer.
        input.Read(&record);
        if (record.Code == code::FatalErrorMessage) {
          run.messages.push_back(Narrow(SlotPointer<const char16_t>(record.Args[0])));
        }
        break;
      case code::CloseOutput: {
        // An EndOfData record is passed to the output stream before the instance and the stream
        // are closed.
        EventRecord end{};
        end.Code = code::EndOfData;
        output.Write(&end);
        record.Code = code::NoEvent;
        break;
      }
      case code::CloseInput: record.Code = code::NoEvent; break;
      case code::FatalErrorMessage:
        run.messages.push_back(Narrow(SlotPointer<const char16_t>(record.Args[0])));
        record.Code = code::NoEvent;
        break;
      // Any other code is a record meant for the output stream and is written unchanged.
      default:
        EXPECT_EQ(record.Tag, reinterpret_cast<std::uintptr_t>(&output));
        EXPECT_EQ(output.Write(&record), 1);
        break;
    }
  }
  // The instance is closed before the output stream, and the file is read only after Close.
  vxClose(instance);
  output.Close();
  run.output = testing_support::ReadWhole(out);
  return run;
}

TEST(StreamRunTest, ABinaryEventFileBecomesDtdText) {
  RealEnvironment environment;
  testing_support::ScratchDirectory scratch;
  vx::test::EventFileBuilder file;
  file.Record(code::ElementDeclStart)
      .Value(code::Minimization, 1)
      .Record(code::ContentPcdata)
      .String(code::ModelName, u"em")
      .Value(code::OrGroup, 2)
      .Record(code::OccurStar)
      .String(code::ElementTypeName, u"p")
      .Record(code::ElementDeclEnd)
      .String(code::GeneralEntityDeclStart, u"co")
      .Counted(code::EntityText, u"\u00A9 & Co")
      .Record(code::EntityDeclEnd)
      .Record(code::EndOfData);
  ASSERT_TRUE(file.Save(scratch / "in.evt"));
  const StreamRun run = RunOverStreams(environment.Global(), scratch / "in.evt", scratch / "out.dtd");
  EXPECT_EQ(run.output,
            "<!ELEMENT p  - O ((#PCDATA) | em)* >\r\n\r\n"
            "<!ENTITY co  \"\xA9 &#38; Co\" >\r\n\r\n");
  EXPECT_TRUE(run.messages.empty());
  ASSERT_FALSE(run.codes.empty());
  EXPECT_EQ(run.codes.back(), code::ParseDone);
}

TEST(StreamRunTest, AForeignFileIsReportedAndTheRunEnds) {
  RealEnvironment environment;
  testing_support::ScratchDirectory scratch;
  const std::string in = scratch.Write("foreign.evt", "not an event file");
  const StreamRun run = RunOverStreams(environment.Global(), in, scratch / "out.dtd");
  // The first read's record comes back from the stream as a FatalErrorMessage, giving the first
  // message. The writer's own FatalErrorMessage gives the second, and the run still closes both
  // streams and ends.
  EXPECT_EQ(run.codes, (std::vector<std::uint16_t>{code::OpenMainInput, code::OpenMainOutput, code::ReadRecord,
                                                   code::FatalErrorMessage, code::ReadRecord, code::CloseInput,
                                                   code::CloseOutput, code::ParseDone}));
  EXPECT_EQ(run.messages,
            (std::vector<std::string>{"Error - Unknown File Format", " Error - Invalid Structure default"}));
  EXPECT_EQ(run.output, "");
}

// A small complete DTD, stored as the parser stores it, comes back as the
// golden text, and a real SGML parser accepts it with a small instance.
TEST(StreamRunTest, ASmallDtdComesBackAsItsGoldenText) {
  // The fixture directory is fixed at build time.
  const std::string fixtures = VX_DTDWRITER_FIXTURES;
  RealEnvironment environment;
  testing_support::ScratchDirectory scratch;
  ASSERT_TRUE(
      WriteEventFile(Script(testing_support::ReadWhole(fixtures + "/small-dtd.events")), scratch / "small.evt"));
  const StreamRun run = RunOverStreams(environment.Global(), scratch / "small.evt", scratch / "small.dtd");
  EXPECT_TRUE(run.messages.empty());
  const std::string golden = testing_support::ReadWhole(fixtures + "/small-dtd.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(run.output, golden);

  // std::system returns 0 only when the lookup command succeeds.
  if (std::system("command -v onsgmls >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "onsgmls (package opensp) is not installed";
  }
  const std::string document =
      scratch.Write("small.sgm", run.output + testing_support::ReadWhole(fixtures + "/small-dtd.instance"));
  const std::string printed = scratch / "onsgmls.out";
  // Both standard output and standard error go into the file, so its emptiness means onsgmls
  // reported nothing.
  const int status = std::system(("onsgmls -s '" + document + "' >'" + printed + "' 2>&1").c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testing_support::ReadWhole(printed), "");
}

}  // namespace
}  // namespace vx::dtd::test
