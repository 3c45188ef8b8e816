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

// The LGC file of a conversion, in the test LGC builder's description
// language: elements 2 "doc" and 3 "p", attributes "id" (a default value),
// "lang" and "type" (#CURRENT).
inline constexpr const char* kDefaultLgc =
    "element doc - - (p*)\n"
    "element p - O (#PCDATA)\n"
    "attlist doc id CDATA \"1\"\n"
    "attlist doc lang CDATA #CURRENT\n"
    "attlist p type CDATA #CURRENT\n";

struct StubState {
  std::string Lgc = kDefaultLgc;
  std::uint32_t PrologOffset = 0;
  std::map<std::uint16_t, char> ElementClasses;  // element id -> letter
  // ConvertInstance copies the input until 42, or stops with StopStatus
  // after StopAfter bytes when StopStatus is not 0.
  std::uint32_t StopStatus = 0;
  std::size_t StopAfter = 0;
  std::uint32_t CloseStatus = 0;  // CloseAllOutputElements

  // What the stubs saw.
  std::vector<std::uint8_t> NameList;
  std::string KindLetters;
  std::vector<std::uint16_t> ClassesSeenByProlog;
  int MappingOpens = 0, MappingCloses = 0;
  int ScratchCloses = 0;
};

extern StubState Stubs;

// Installs every stub: the journal, prolog, mapping, instance, output and
// table seams.
void InstallStubs();

// A scratch directory, captured messages, the seams put back afterwards, and
// checks after each test: no heap or block left alive, every open closed.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Files for a conversion in the scratch directory: the LGC file built from
  // Stubs.Lgc, an empty mapping file (the stub only opens it).
  std::string Document(const std::string& bytes) { return dir_.Write("doc.sgm", bytes); }
  std::string LgcFile(const std::string& name = "dtd.lgc");
  std::string MappingFile() { return dir_.Write("rules.map", ""); }
  std::string OutputPath() { return dir_ / "out.txt"; }

  testing_support::ScratchDirectory dir_;
  platform::MessageCapture messages_;
  SeamScope seams_;
  platform::HeapStats heaps_{};
  platform::FileStats files_{};
};

}  // namespace sg2prs::testing
