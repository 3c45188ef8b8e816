// A stub for the scanner's output stage, steered by a plain description that a
// test fills in, and a fixture that installs it and checks that every run
// leaves no heap, no block and no open file behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "converter/session/status.h"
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
  std::map<std::uint16_t, char> ElementClasses;  // the mapping file's class table: element id -> letter
  // What the output stage answers every element event with.
  Status StopStatus = kOk;
  Status CloseStatus = kOk;  // CloseAllOutputElements

  // What the output stub saw: the element name list bound to the mapping
  // file, and the letters taken from it.
  std::vector<std::uint8_t> NameList;
  std::string KindLetters;
  std::vector<std::uint16_t> ClassesSeenByInstance;
};

extern StubState Stubs;

// Installs the output stub in the scanner's sink.
void InstallStubs();

// A scratch directory, captured messages, and
// checks after each test: no heap or block left alive, every open closed.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Files for a conversion in the scratch directory: the LGC file built from
  // Stubs.Lgc, a mapping file without rules whose class table is
  // Stubs.ElementClasses.
  std::string Document(const std::string& bytes) { return dir_.Write("doc.sgm", bytes); }
  std::string LgcFile(const std::string& name = "dtd.lgc");
  std::string MappingFile();
  std::string OutputPath() { return dir_ / "out.txt"; }

  testing_support::ScratchDirectory dir_;
  platform::MessageCapture messages_;
  platform::HeapStats heaps_{};
  platform::FileStats files_{};
};

}  // namespace sg2prs::testing
