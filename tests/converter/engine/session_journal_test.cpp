// The journal and the document level as a conversion session opens them.

#include <gtest/gtest.h>

#include <iostream>

#include "converter/driver/session_lifecycle.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/journal.h"
#include "platform/heap.h"
#include "tests/converter/engine/engine_fixture.h"
#include "tests/converter/engine/journal_driver.h"

namespace sg2prs {

namespace {

constexpr std::uint16_t kSequence = 0x0020, kMayBeEmpty = 0x0001, kElementContent = 0x8000,
                        kMixed = 0x4000, kAnyContent = 0x0400;

// 0 the document (holding 2), 1 the any element, 2 doc = (p*) listing p, 3 p (#PCDATA).
TestDtd FlatDtd() {
  TestDtd d;
  d.Add(kElementContent | kSequence, {{0, 2}});
  d.Add(kAnyContent | kMayBeEmpty, {});
  d.Add(kElementContent | kSequence | kMayBeEmpty, {{3, 3}}, {}, {}, {3});
  d.Add(kMixed | kSequence | kMayBeEmpty, {{3, kPcdataElement}});
  return d;
}

using SessionJournalTest = EngineTest;

TEST_F(SessionJournalTest, OpenSessionMakesTheJournalAndTheDocumentLevel) {
  Open(FlatDtd());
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

// Every refused allocation of the open fails it, the document level's pool
// included, and leaves nothing behind once the session closes.
TEST_F(SessionJournalTest, RefusedMemoryFailsTheOpen) {
  for (std::uint64_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    std::size_t heaps = platform::GetHeapStats().LiveHeaps;
    platform::FailAllocations(nth);
    bool opened = OpenOn(FlatDtd());
    platform::FailAllocations(0);
    if (opened) {
      EXPECT_GT(nth, 4u);  // heap, session, descriptor, journal, pool
      break;
    }
    CloseSession();
    EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps);
    ASSERT_LT(nth, 50u);
  }
}

TEST_F(SessionJournalTest, TwoSessionsWriteTheSameJournal) {
  std::vector<std::uint8_t> first;
  for (int run = 0; run < 2; ++run) {
    Open(FlatDtd());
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
  Open(FlatDtd());
  ASSERT_EQ(OpenElement(2), 0);
  JournalPosition start = GetJournalPosition();
  for (int i = 0; i < 1000; ++i) {
    ++E().TagCount;
    JournalTagBoundary();
    E().DataSeen = 0;
    ASSERT_EQ(OpenElement(3), 0);
    JournalDataBoundary();
    ASSERT_EQ(OpenElement(kPcdataElement), 0);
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
  EXPECT_EQ(RewindJournal(start), 0);
  DiscardJournalRedo();
  EXPECT_EQ(E().Depth, 1);
}

}  // namespace

}  // namespace sg2prs
