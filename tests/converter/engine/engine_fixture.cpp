#include "tests/converter/engine/engine_fixture.h"

#include <algorithm>

#include "converter/engine/element_stack.h"

namespace sg2prs {

std::uint16_t TestDtd::Add(std::uint16_t flags, std::vector<Token> model,
                           std::vector<std::uint16_t> included,
                           std::vector<std::uint16_t> excluded, std::vector<std::uint16_t> listed) {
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
  tables_ = EngineLgcTables{dtd_.elements,   dtd_.tokens,      dtd_.inclusions,
                            dtd_.exclusions, dtd_.occurrences, dtd_.firstReal};
  SetEngineLgcTables(&tables_);
  engine_ = std::make_unique<EngineState>();
  SelectEngine(engine_.get());
  journal_ = SelectStreamBuffer(CreateStreamBuffer(kJournalBufferSize, kDefaultStreamBlock));
  ASSERT_NE(journal_, nullptr);
  E().Depth = -1;
  E().Level = 0;
  ASSERT_EQ(OpenElement(kDocumentElement), 0);
  E().Level = E().Depth;
}

std::vector<std::uint8_t> EngineTest::JournalBytes(std::uint64_t from) const {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < journal_->LowSpill.Count; ++i) {
    const std::uint8_t* block = SegmentedArrayAt(journal_->LowSpill, i);
    bytes.insert(bytes.end(), block, block + journal_->BlockSize);
  }
  bytes.insert(bytes.end(), journal_->Data(), journal_->Data() + journal_->LowTop);
  bytes.erase(bytes.begin(), bytes.begin() + std::min<std::uint64_t>(from, bytes.size()));
  return bytes;
}

void EngineTest::TearDownEngine() {
  if (engine_) FreeEnginePools(*engine_);
  engine_.reset();
  DestroyStreamBuffer(journal_);
  journal_ = nullptr;
  SelectEngine(nullptr);
  SetEngineLgcTables(nullptr);
}

void EngineTest::TearDown() {
  TearDownEngine();
  EngineHeapTest::TearDown();
}

}  // namespace sg2prs
