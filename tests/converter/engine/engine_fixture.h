#pragma once
// An element engine on a test DTD, opened as a conversion opens it: through
// OpenSession, so the journal is empty and the document level open. Every
// test ends with the session closed and no heap left alive.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "converter/driver/seams.h"
#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"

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

class EngineTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a session on `dtd` (kept alive by the fixture): true on success.
  bool OpenOn(TestDtd dtd);
  // The same, asserting success.
  void Open(TestDtd dtd) { ASSERT_TRUE(OpenOn(std::move(dtd))); }
  ConversionSession& E() { return *Session; }
  // The undo side of the journal, oldest byte first, from `from` on.
  std::vector<std::uint8_t> JournalBytes(std::uint64_t from = 0) const;

  TestDtd dtd_;

 private:
  SeamScope seams_;
  std::size_t liveHeaps_ = 0;
};

}  // namespace sg2prs
