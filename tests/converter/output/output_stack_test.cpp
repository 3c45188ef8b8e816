// The output element stack on the element engine of a small DTD, without a
// mapping file: table steps that take nothing record every entry that opens
// and closes, so each test shows the order of the stack's work.
#include "converter/output/output_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/lgc/lgc_views.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/output_state.h"
#include "converter/session/conversion_heap.h"
#include "mapping_builder.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {
namespace {

std::vector<std::string> Log;
int RestartAtClose = 0;  // the close (from 1) that answers kRestartDispatch; 0 none
int Closes = 0;

Status RecordStart(OutputEntry& entry, bool& taken) {
  Log.push_back("o " + std::string(ElementName(entry.Element)));
  taken = false;
  return kOk;
}

Status RecordEnd(OutputEntry& entry, bool& taken) {
  Log.push_back("c " + std::string(ElementName(entry.Element)));
  taken = ++Closes == RestartAtClose;
  if (!taken) return kOk;
  // As a table step that rewinds: it removes the entry and restarts.
  DropTopOutputEntry();
  return kRestartDispatch;
}

class OutputStackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Log.clear();
    RestartAtClose = Closes = 0;
  }
  // The table steps run only when the LGC file offers a table model.
  void OpenDtd(const std::string& description) {
    Open("models cals\n" + description);
    ResetOutputStacks();
    // Opening starts every stage afresh, its hooks too.
    TableSteps = {RecordStart, RecordEnd};
  }
  Status Start(const std::string& name) { return DispatchElementEvent(Id(name), OutputEvent::Start); }
  Status End(const std::string& name) { return DispatchElementEvent(Id(name), OutputEvent::End); }
  Status Data() { return DispatchElementEvent(32767, OutputEvent::Data); }
  std::vector<std::string> Open() const {
    std::vector<std::string> names;
    for (int i = 0; i <= Output.OutputTop; ++i)
      names.emplace_back(Output.OutputStack[i].Element >= 32764 ? "#PCDATA"
                                                                : ElementName(Output.OutputStack[i].Element));
    return names;
  }
  using EngineTest::Open;
};

using Names = std::vector<std::string>;

constexpr const char* kChain =
    "element doc - - (a+)\n"
    "element a - O (b)\n"
    "element b - O (c)\n"
    "element c - O (#PCDATA)\n";

TEST_F(OutputStackTest, ImpliedAncestorsOpenBottomUp) {
  OpenDtd(kChain);
  ASSERT_EQ(Start("doc"), kOk);
  ASSERT_EQ(Start("c"), kOk);
  EXPECT_EQ(Log, (Names{"o doc", "o a", "o b", "o c"}));
  for (int i = 1; i <= Output.OutputTop; ++i) EXPECT_EQ(Output.OutputStack[i].NetEnabled, 0u);
}

TEST_F(OutputStackTest, AnEndTagClosesFromTheTopDown) {
  OpenDtd(kChain);
  ASSERT_EQ(Start("doc"), kOk);
  ASSERT_EQ(Start("c"), kOk);
  Log.clear();
  ASSERT_EQ(End("a"), kOk);
  EXPECT_EQ(Log, (Names{"c c", "c b", "c a"}));
  EXPECT_EQ(Open(), (Names{"doc"}));
}

TEST_F(OutputStackTest, AnElementThatEndsAndStartsAgainIsClosedAndOpened) {
  OpenDtd(kChain);
  ASSERT_EQ(Start("doc"), kOk);
  ASSERT_EQ(Start("a"), kOk);
  const std::uint32_t first = Output.OutputStack[1].Sequence;
  Log.clear();
  ASSERT_EQ(Start("a"), kOk);
  EXPECT_EQ(Log, (Names{"c a", "o a"}));
  EXPECT_GT(Output.OutputStack[1].Sequence, first);
}

TEST_F(OutputStackTest, TheDocumentElementOpensAtOnceAfterTextAtTheDocumentLevel) {
  // Text that no element of doc can take stays at the document level.
  OpenDtd("element doc - - (t?, s+)\nelement t - O (#PCDATA)\nelement s - O (t?)\n");
  ASSERT_EQ(Data(), kOk);
  EXPECT_EQ(Open(), (Names{"#PCDATA"}));
  EXPECT_EQ(OutputTextContext(), 32767);
  // The start tag closes the text and empties the stack; doc opens in the
  // same event, so it gets its start and, at its end tag, its end.
  ASSERT_EQ(Start("doc"), kOk);
  EXPECT_EQ(Open(), (Names{"doc"}));
  EXPECT_EQ(OutputTextContext(), 32763);
  ASSERT_EQ(End("doc"), kOk);
  EXPECT_EQ(Log, (Names{"o doc", "c doc"}));
}

TEST_F(OutputStackTest, ARestartingTableStepStopsTheComparison) {
  OpenDtd(kChain);
  ASSERT_EQ(Start("doc"), kOk);
  ASSERT_EQ(Start("c"), kOk);
  Log.clear();
  RestartAtClose = 1;
  // The second a closes c, b and the first a and would open a new a.
  EXPECT_EQ(Start("a"), kRestartDispatch);
  EXPECT_EQ(Log, (Names{"c c"}));
  EXPECT_EQ(Open(), (Names{"doc", "a", "b"}));
}

TEST_F(OutputStackTest, FiveHundredNestedElementsStopTheConversion) {
  OpenDtd("element x - O (x|#PCDATA)*\n");
  Status status = kOk;
  int tags = 0;
  while (status == kOk && tags < 600) {
    status = Start("x");
    ++tags;
  }
  EXPECT_EQ(status, kNestingOverflow);
  EXPECT_EQ(tags, 500);
  EXPECT_LE(Output.OutputTop, kOutputCapacity - 1);
}

// The table engine's rewind removes entries without output; their context
// entries and attribute lists go with them.
TEST_F(OutputStackTest, PoppingToTheTableDepthReleasesWhatTheEntriesHold) {
  OpenDtd(std::string(kChain) + "attlist b n CDATA \"1\"\n");
  testing_support::ScratchDirectory dir;
  const mapping_builder::Bytes bytes = mapping_builder::Build("element doc a b c\n").Data;
  const std::string path = dir.Write("rules.map", std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(OpenMappingSession(path.c_str(), &Session->MappingHandle), kMappingOk);
  ASSERT_EQ(Start("doc"), kOk);
  ASSERT_EQ(Start("c"), kOk);
  const std::size_t blocks = ConversionHeap->LiveBlocks();
  const MappingSession& session = *FindSession(Session->MappingHandle);
  EXPECT_EQ(session.Context->Depth, 5);                  // the bottom entry, doc, a, b, c
  EXPECT_NE(Output.OutputStack[2].Attributes, nullptr);  // b's default
  PopOutputToDepth(0);
  EXPECT_EQ(Open(), (Names{"doc"}));
  EXPECT_EQ(session.Context->Depth, 2);
  EXPECT_EQ(ConversionHeap->LiveBlocks(), blocks - 1);
  ASSERT_EQ(CloseAllOutputElements(), kOk);
  EXPECT_EQ(session.Context->Depth, 1);

  CloseMappingSession(Session->MappingHandle);
  Session->MappingHandle = 0;
}

}  // namespace
}  // namespace sg2prs
