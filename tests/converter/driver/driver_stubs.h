// Stubs for the driver's seams, each steered by a plain description that a
// test fills in, and a fixture that installs them and checks that every run
// leaves no heap, no block and no open file behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "converter/driver/seams.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "platform/message_sink.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing {

// What the LGC stub puts into the descriptor. Element ids are the positions
// in Elements; names beginning with a digit are internal groups.
struct LgcDescription {
  std::vector<std::string> Elements = {"#DOC", "#ANY", "doc", "p"};
  struct Attribute {
    std::string Name;
    std::uint8_t DefaultKind;
  };
  std::vector<Attribute> Attributes = {{"id", 0}, {"lang", 2}, {"type", 2}};
  std::uint16_t Features = 2;
  // Overrides the first real element the stub would derive from the names.
  int FirstRealElement = -1;
};

struct StubState {
  LgcDescription Lgc;
  std::map<std::uint16_t, char> ElementClasses;  // element id -> letter
  // ConvertInstance copies the input until 42, or stops with StopStatus
  // after StopAfter bytes when StopStatus is not 0.
  std::uint32_t StopStatus = 0;
  std::size_t StopAfter = 0;
  std::uint32_t CloseStatus = 0;  // CloseAllOutputElements

  // What the stubs saw.
  std::vector<std::uint8_t> NameList;
  std::string KindLetters;
  std::vector<std::uint16_t> ClassesSeenByInstance;
  int MappingOpens = 0, MappingCloses = 0;
  int JournalCreates = 0, JournalDestroys = 0;
  int ScratchCloses = 0;
};

extern StubState Stubs;

// Installs every stub: the LGC, journal, mapping, instance, output and table
// seams.
void InstallStubs();

// A scratch directory, captured messages, the seams put back afterwards, and
// checks after each test: no heap or block left alive, every open closed.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Files for a conversion in the scratch directory; the LGC and mapping
  // files are empty (the stubs only open them).
  std::string Document(const std::string& bytes) { return dir_.Write("doc.sgm", bytes); }
  std::string LgcFile() { return dir_.Write("dtd.lgc", ""); }
  std::string MappingFile() { return dir_.Write("rules.map", ""); }
  std::string OutputPath() { return dir_ / "out.txt"; }

  testing_support::ScratchDirectory dir_;
  platform::MessageCapture messages_;
  SeamScope seams_;
  platform::HeapStats heaps_{};
  platform::FileStats files_{};
};

}  // namespace sg2prs::testing
