// One open session for many scans, for the fuzz runs: the LGC file is loaded
// once, and each scan gets a fresh document, an emptied output and a fresh
// recorder.
#pragma once

#include <cstdint>
#include <string>

#include "converter/session/status.h"
#include "tests/converter/conversion_scope.h"
#include "tests/converter/instance/instance_recorder.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs::testing_instance {

struct HarnessScan {
  Status Result;
  std::string Output;
  std::uint64_t BytesRead;
  std::uint64_t BytesPushed;
};

class ScanHarness {
 public:
  explicit ScanHarness(const std::string& description);
  ScanHarness(const ScanHarness&) = delete;
  ScanHarness& operator=(const ScanHarness&) = delete;

  HarnessScan Scan(const std::string& document, bool shortTag);
  const InstanceRecorder& Recorder() const { return recorder_; }

 private:
  testing_support::ScratchDirectory dir_;
  std::string documentPath_, outputPath_;
  ConversionScope state_;
  InstanceRecorder recorder_;
};

}  // namespace sg2prs::testing_instance
