/*
 * Builds and opens a conversion session on an LGC image for each engine test, and checks at
 * teardown that no heap outlived the test. SetUp records the live heap count, OpenOn replaces any
 * earlier session with one loaded from a scratch file, and JournalBytes flattens the journal's
 * undo side into plain bytes.
 */
#include "tests/converter/engine/engine_fixture.h"

#include <algorithm>

#include "converter/driver/session_lifecycle.h"
#include "platform/heap.h"
#include "platform/test_hooks.h"

namespace sg2prs {

// The live heap count at the start is the baseline TearDown compares against.
void EngineTest::SetUp() { liveHeaps_ = platform::GetHeapStats().LiveHeaps; }

bool EngineTest::OpenOn(const lgcbuild::LgcImage& image) {
  // Any session from an earlier open in the same test is closed first, so a test may open more
  // than once.
  CloseSession();
  layout_ = image.layout;
  std::string path = dir_ / "engine.lgc";
  image.WriteFile(path);
  // Conversion state is cleared after the file is written and before OpenSession reads it.
  ClearConversionState();
  return OpenSession(path.c_str());
}

// `from` counts from the oldest byte still held, not from journal position 0, so callers pass a
// position minus LowStackBase.
std::vector<std::uint8_t> EngineTest::JournalBytes(std::uint64_t from) const {
  StreamBuffer& journal = *Session->Journal;
  std::vector<std::uint8_t> bytes;
  // Spilled blocks come first, oldest first, each BlockSize bytes long; then the live bytes up to
  // LowTop.
  for (std::uint32_t i = 0; i < journal.LowSpill.Count; ++i) {
    const std::uint8_t* block = SegmentedArrayAt(journal.LowSpill, i);
    bytes.insert(bytes.end(), block, block + journal.BlockSize);
  }
  bytes.insert(bytes.end(), journal.Data(), journal.Data() + journal.LowTop);
  // The cut is clamped to the size, so a `from` past the end gives an empty vector.
  bytes.erase(bytes.begin(), bytes.begin() + std::min<std::uint64_t>(from, bytes.size()));
  return bytes;
}

void EngineTest::TearDown() {
  // The scope is released before the heap count is compared, so heaps it frees are not counted as
  // leaks.
  state_.Release();
  EXPECT_EQ(platform::GetHeapStats().LiveHeaps, liveHeaps_) << "a conversion heap is left alive";
  EXPECT_EQ(CurrentStreamBuffer(), nullptr);
}

}  // namespace sg2prs
