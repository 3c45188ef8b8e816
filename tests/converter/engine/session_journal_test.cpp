// The journal and the document level as a conversion session opens them.

#include <gtest/gtest.h>

#include <iostream>

#include "converter/driver/session_lifecycle.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "platform/heap.h"
#include "platform/message_sink.h"
#include "platform/test_hooks.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/converter/engine/journal_driver.h"

namespace sg2prs {

namespace {

constexpr const char* kFlatDtd =
    "element doc - - (p*)\n"
    "element p - O (#PCDATA)\n";

using SessionJournalTest = EngineTest;

TEST_F(SessionJournalTest, OpenSessionMakesTheJournalAndTheDocumentLevel) {
  Open(kFlatDtd);
  ASSERT_EQ(Id("p"), 3);
  StreamBuffer* journal = E().Journal;
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(CurrentStreamBuffer(), journal);
  EXPECT_EQ(journal->DataSize, 16384u);
  EXPECT_EQ(journal->BlockSize, 4096u);
  EXPECT_EQ(GetJournalPosition(), 0u);
  EXPECT_EQ(E().Depth, 0);
  EXPECT_EQ(E().Level, 0);
  EXPECT_EQ(E().Top, 0);
  EXPECT_EQ(E().Stack[0].Element, kDocumentElement);
  EXPECT_EQ(E().Stack[0].TokenSet.Size, 1);
  EXPECT_NE(E().TokenPools[0], nullptr);
  EXPECT_EQ(E().CurrentToken.Element, 2);  // the document element's token
  EXPECT_EQ(E().StateBits, 0u);
}

// Every refused allocation of the open fails it and leaves nothing behind
// once the session closes. The last one to fail is the document level's
// pool: the LGC file has loaded (no message), and the reset fails the open.
TEST_F(SessionJournalTest, RefusedMemoryFailsTheOpen) {
  platform::MessageCapture messages;
  bool lastFailureQuiet = false;
  for (std::uint64_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    std::size_t heaps = platform::GetHeapStats().LiveHeaps;
    messages.Clear();
    platform::FailAllocations(nth);
    bool opened = OpenOn(kFlatDtd);
    platform::FailAllocations(0);
    if (opened) break;
    lastFailureQuiet = messages.Messages().empty();
    CloseSession();
    EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps);
    ASSERT_LT(nth, 100u);
  }
  EXPECT_TRUE(lastFailureQuiet);
}

TEST_F(SessionJournalTest, TwoSessionsWriteTheSameJournal) {
  std::vector<std::uint8_t> first;
  for (int run = 0; run < 2; ++run) {
    Open(kFlatDtd);
    JournalDriver driver(99, {2, 3, kAnyElement, kPcdataElement});
    for (int step = 0; step < 20000; ++step) driver.Step();
    ASSERT_FALSE(E().EngineFailed);
    std::vector<std::uint8_t> journal = JournalBytes();
    EXPECT_GT(journal.size(), 16384u);
    if (run == 0)
      first = journal;
    else
      EXPECT_TRUE(journal == first);
    CloseSession();
  }
}

// The journal a flat document writes with the records of this stage: for
// each element its tag event, start, data event, #PCDATA start, end tag
// event, and the pops of both as the end-tag logic writes them.
TEST_F(SessionJournalTest, GrowthPerThousandElements) {
  Open(kFlatDtd);
  ASSERT_TRUE(OpenElement(2));
  JournalPosition start = GetJournalPosition();
  for (int i = 0; i < 1000; ++i) {
    ++E().TagCount;
    JournalTagBoundary();
    E().DataSeen = 0;
    ASSERT_TRUE(OpenElement(3));
    JournalDataBoundary();
    ASSERT_TRUE(OpenElement(kPcdataElement));
    E().DataSeen = 1;
    ++E().TagCount;
    JournalTagBoundary();
    E().DataSeen = 0;
    JournalDriver::Pop();
    JournalDriver::Pop();
  }
  std::uint64_t bytes = GetJournalPosition() - start;
  RecordProperty("JournalBytesPer1000Elements", std::to_string(bytes));
  std::cout << "journal bytes per 1,000 elements: " << bytes << "\n";
  EXPECT_TRUE(RewindJournal(start));
  DiscardJournalRedo();
  EXPECT_EQ(E().Depth, 1);
}

}  // namespace

}  // namespace sg2prs
