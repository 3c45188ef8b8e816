// Runs the instance scanner the way the conversion does, over temporary
// files: the session and the LGC file (from a builder description), the
// control classes, the byte layer, the table state, the document as the
// bottom source, then ConvertInstance with a recorder as the sink. Every run
// must leave no heap block and no open file behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "converter/output/table_hooks.h"
#include "converter/session/status.h"
#include "tests/converter/instance/instance_recorder.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_instance {

// p mixed with align (left|center|right), b a span, br EMPTY, ul/li element
// content, code CDATA, xref with a CONREF attribute; the built-in entities
// the tests use, a text entity holding a tag and one referring to itself.
extern const char* const kScannerLgc;

struct ScanResult {
  Status Result = kOk;
  std::string Output;
};

class InstanceTest : public ::testing::Test {
 protected:
  // Scans `document` with the LGC of `description` (SHORTTAG when asked).
  ScanResult Scan(const std::string& document, bool shortTag = false);
  // The same with an LGC file of any description.
  ScanResult ScanWith(const std::string& description, const std::string& document);

  // Called after the set-up, just before the scan.
  virtual void BeforeScan() {}

  testing_support::ScratchDirectory dir_;
  InstanceRecorder recorder_;
  // The sink the scan runs with: the plain recorder unless a test points
  // it at another one.
  InstanceRecorder* sink_ = &recorder_;
  std::uint64_t bytesRead_ = 0, bytesPushed_ = 0;
};

// A scan as the table engine runs it: the test sets the pass and whether a
// cell's text is being written, which the scan finds in place when it starts.
class TablePassTest : public InstanceTest {
 protected:
  void BeforeScan() override { TableReading = {pass_, inCellText_}; }
  TablePass pass_ = kNoTablePass;
  bool inCellText_ = false;
};

}  // namespace sg2prs::testing_instance
