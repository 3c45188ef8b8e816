#include "tests/converter/engine/engine_fixture.h"

#include <algorithm>

#include "converter/driver/session_lifecycle.h"
#include "converter/session/conversion_heap.h"
#include "platform/heap.h"

namespace sg2prs {

namespace {

const TestDtd* LoadedDtd = nullptr;

template <class T>
void SetSection(LgcDescriptor& d, int number, const std::vector<T>& records) {
  d.Sections[number].Data = records.empty() ? nullptr : const_cast<T*>(records.data());
  d.Sections[number].Count = std::uint16_t(records.size());
}

// The loader's place: the descriptor's sections point into the test's DTD.
std::uint16_t LoadTestDtd(const char*, LgcDescriptor* d) {
  SetSection(*d, kLgcElements, LoadedDtd->elements);
  SetSection(*d, kLgcContentTokens, LoadedDtd->tokens);
  SetSection(*d, kLgcInclusions, LoadedDtd->inclusions);
  SetSection(*d, kLgcExclusions, LoadedDtd->exclusions);
  SetSection(*d, kLgcOccurrences, LoadedDtd->occurrences);
  d->FirstRealElement = LoadedDtd->firstReal;
  return 0;
}

void UnloadTestDtd(LgcDescriptor* d) {
  for (LgcSection& section : d->Sections) section = LgcSection{};
}

}  // namespace

std::uint16_t TestDtd::Add(std::uint16_t flags, std::vector<Token> model,
                           std::vector<std::uint16_t> included, std::vector<std::uint16_t> excluded,
                           std::vector<std::uint16_t> listed) {
  LgcElementRecord r{};
  r.Flags = flags;
  r.TokenCount = std::uint8_t(model.size());
  r.FirstToken = std::uint16_t(tokens.size());
  for (Token t : model) tokens.push_back(ContentToken{t.flags, 0, t.element});
  r.InclusionCount = std::uint8_t(included.size());
  r.FirstInclusion = std::uint16_t(inclusions.size());
  inclusions.insert(inclusions.end(), included.begin(), included.end());
  r.ExclusionCount = std::uint8_t(excluded.size());
  r.FirstExclusion = std::uint16_t(exclusions.size());
  exclusions.insert(exclusions.end(), excluded.begin(), excluded.end());
  r.OccurrenceCount = std::uint16_t(listed.size());
  r.FirstOccurrence = std::uint16_t(occurrences.size());
  occurrences.insert(occurrences.end(), listed.begin(), listed.end());
  elements.push_back(r);
  return std::uint16_t(elements.size() - 1);
}

void EngineTest::SetUp() {
  liveHeaps_ = platform::GetHeapStats().LiveHeaps;
  Seams.LoadLgcFile = LoadTestDtd;
  Seams.FreeLgcDescriptor = UnloadTestDtd;
}

bool EngineTest::OpenOn(TestDtd dtd) {
  CloseSession();
  dtd_ = std::move(dtd);
  LoadedDtd = &dtd_;
  ClearConversionState();
  return OpenSession("engine-test.lgc") == 1;
}

std::vector<std::uint8_t> EngineTest::JournalBytes(std::uint64_t from) const {
  StreamBuffer& journal = *Session->Journal;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < journal.LowSpill.Count; ++i) {
    const std::uint8_t* block = SegmentedArrayAt(journal.LowSpill, i);
    bytes.insert(bytes.end(), block, block + journal.BlockSize);
  }
  bytes.insert(bytes.end(), journal.Data(), journal.Data() + journal.LowTop);
  bytes.erase(bytes.begin(), bytes.begin() + std::min<std::uint64_t>(from, bytes.size()));
  return bytes;
}

void EngineTest::TearDown() {
  platform::FailAllocations(0);
  CloseSession();
  LoadedDtd = nullptr;
  EXPECT_EQ(platform::GetHeapStats().LiveHeaps, liveHeaps_) << "a conversion heap is left alive";
  EXPECT_EQ(CurrentStreamBuffer(), nullptr);
}

}  // namespace sg2prs
