#include "tests/converter/engine/engine_fixture.h"

#include <algorithm>

#include "converter/engine/element_stack.h"

namespace sg2prs {

namespace {

template <class T>
void SetSection(LgcDescriptor& d, int number, const std::vector<T>& records) {
  d.Sections[number].Data = records.empty() ? nullptr : const_cast<T*>(records.data());
  d.Sections[number].Count = std::uint16_t(records.size());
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

void EngineTest::Open(TestDtd dtd) {
  TearDownEngine();
  dtd_ = std::move(dtd);
  Session = ConversionHeap->New<ConversionSession>();
  Lgc = ConversionHeap->New<LgcDescriptor>();
  ASSERT_TRUE(Session && Lgc);
  LgcSections = Lgc->Sections;
  Session->Descriptor = Lgc;
  SetSection(*Lgc, kLgcElements, dtd_.elements);
  SetSection(*Lgc, kLgcContentTokens, dtd_.tokens);
  SetSection(*Lgc, kLgcInclusions, dtd_.inclusions);
  SetSection(*Lgc, kLgcExclusions, dtd_.exclusions);
  SetSection(*Lgc, kLgcOccurrences, dtd_.occurrences);
  Lgc->FirstRealElement = dtd_.firstReal;
  Session->Journal =
      SelectStreamBuffer(CreateStreamBuffer(kJournalBufferSize, kDefaultStreamBlock));
  ASSERT_NE(Session->Journal, nullptr);
  E().Depth = -1;
  E().Level = 0;
  ASSERT_EQ(OpenElement(kDocumentElement), 0);
  E().Level = E().Depth;
}

std::vector<std::uint8_t> EngineTest::JournalBytes(std::uint64_t from) const {
  const StreamBuffer& journal = *Session->Journal;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < journal.LowSpill.Count; ++i) {
    const std::uint8_t* block = SegmentedArrayAt(journal.LowSpill, i);
    bytes.insert(bytes.end(), block, block + journal.BlockSize);
  }
  const std::uint8_t* data = const_cast<StreamBuffer&>(journal).Data();
  bytes.insert(bytes.end(), data, data + journal.LowTop);
  bytes.erase(bytes.begin(), bytes.begin() + std::min<std::uint64_t>(from, bytes.size()));
  return bytes;
}

void EngineTest::TearDownEngine() {
  if (Session) {
    FreeEnginePools(*Session);
    SelectStreamBuffer(nullptr);
    DestroyStreamBuffer(Session->Journal);
    ConversionHeap->Free(Session);
    Session = nullptr;
  }
  if (Lgc) ConversionHeap->Free(Lgc);
  Lgc = nullptr;
  LgcSections = nullptr;
}

void EngineTest::TearDown() {
  TearDownEngine();
  EngineHeapTest::TearDown();
}

}  // namespace sg2prs
