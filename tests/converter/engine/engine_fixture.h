#pragma once
// An element engine on a test DTD, with its journal, as a conversion session
// opens it: the document level is open and the journal empty.

#include <cstdint>
#include <vector>

#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"
#include "tests/converter/engine/engine_heap_test.h"

namespace sg2prs {

// Element records made by hand until the LGC builder is available.
struct TestDtd {
  struct Token {
    std::uint8_t flags;
    std::uint16_t element;
  };
  std::vector<LgcElementRecord> elements;
  std::vector<ContentToken> tokens;
  std::vector<std::uint16_t> inclusions, exclusions, occurrences;
  std::uint16_t firstReal = 2;

  std::uint16_t Add(std::uint16_t flags, std::vector<Token> model,
                    std::vector<std::uint16_t> included = {},
                    std::vector<std::uint16_t> excluded = {},
                    std::vector<std::uint16_t> listed = {});
};

class EngineTest : public EngineHeapTest {
 protected:
  void TearDown() override;
  // Opens the engine on `dtd` (kept alive by the fixture).
  void Open(TestDtd dtd);
  // Releases the session; Open may follow again.
  void TearDownEngine();
  ConversionSession& E() { return *Session; }
  // The undo side of the journal, oldest byte first, from `from` on.
  std::vector<std::uint8_t> JournalBytes(std::uint64_t from = 0) const;

  TestDtd dtd_;
};

}  // namespace sg2prs
