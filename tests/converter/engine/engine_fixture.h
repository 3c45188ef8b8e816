#pragma once
// An element engine on a test DTD, opened as a conversion opens it: the DTD,
// given as LGC builder description lines, becomes an LGC file that
// OpenSession loads, so the journal is empty and the document level open.
// Every test ends with the session closed, no heap left alive and every
// process-wide record started afresh (a ConversionScope).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "converter/engine/engine_state.h"
#include "converter/engine/stream_buffer.h"
#include "lgc_builder.h"
#include "tests/converter/conversion_scope.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {

class EngineTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a session on a built LGC file: true on success.
  bool OpenOn(const lgcbuild::LgcImage& image);
  bool OpenOn(const std::string& description) {
    return OpenOn(lgcbuild::Build(lgcbuild::ParseDescription(description)));
  }
  // The same, asserting success.
  void Open(const std::string& description) { ASSERT_TRUE(OpenOn(description)); }
  // The element id the builder gave a name (groups are "1", "2", ...).
  std::uint16_t Id(const std::string& name) const { return layout_.Id(name); }
  ConversionSession& E() { return *Session; }
  // The undo side of the journal, oldest byte first, from `from` on.
  std::vector<std::uint8_t> JournalBytes(std::uint64_t from = 0) const;

 private:
  testing_support::ScratchDirectory dir_;
  ConversionScope state_;
  lgcbuild::LgcLayout layout_;
  std::size_t liveHeaps_ = 0;
};

}  // namespace sg2prs
