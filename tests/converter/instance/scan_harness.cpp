#include "tests/converter/instance/scan_harness.h"

#include <cstdlib>

#include "converter/driver/document_files.h"
#include "converter/driver/session_lifecycle.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/io/document_input.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/output/element_properties.h"
#include "converter/session/conversion_heap.h"
#include "lgc_builder.h"
#include "platform/file.h"

namespace sg2prs::testing_instance {
namespace {

constexpr std::int64_t kOutputCut = 64 << 20;

}  // namespace

ScanHarness::ScanHarness(const std::string& description) {
  const std::string lgcPath = dir_ / "scan.lgc";
  lgcbuild::Build(lgcbuild::ParseDescription(description)).WriteFile(lgcPath);
  documentPath_ = dir_.Write("doc.sgm", "");
  outputPath_ = dir_ / "out.txt";
  if (!OpenSession(lgcPath.c_str())) std::abort();
  ResetControlCharClasses();
  state_.CreateOutput(outputPath_);
  state_.MakeProps();
  state_.OpenInput(documentPath_);
  if (PushFileInput(Io.InputHandle) != kOk) std::abort();
  recorder_.Spans = {"b"};
}

HarnessScan ScanHarness::Scan(const std::string& document, bool shortTag) {
  // The document is an entity text over an empty file, so that no scan
  // touches the file system but for its output.
  while (Io.SourceTop > 1) PopInput();
  SeekInput(0);
  Io.BytesRead = Io.BytesPushed = 0;
  if (PushMemoryInput(reinterpret_cast<const std::uint8_t*>(document.data()),
                      static_cast<std::uint32_t>(document.size())) != kOk)
    std::abort();
  AllowShortTags(shortTag);
  recorder_.Log.clear();
  recorder_.Recoveries.clear();
  // Each scan's output follows the one before: cutting the file back would
  // make the file system write every scan out. A long run cuts it now and
  // then, so that it does not fill the disk.
  if (Io.OutputOffset > kOutputCut && DiscardOutputFrom(0) != kOk) std::abort();
  const std::int64_t start = Io.OutputOffset;

  HarnessScan scan{};
  scan.Result = ConvertInstance(recorder_);
  if (FlushOutput() != kOk) std::abort();  // the harness's file takes every scan
  const std::int64_t end = Io.OutputOffset;
  scan.Output.resize(static_cast<std::size_t>(end - start));
  platform::SeekFile(Io.OutputHandle, start, platform::SeekFrom::Start);
  platform::ReadFile(Io.OutputHandle, scan.Output.data(), scan.Output.size());  // back at the end
  scan.BytesRead = Io.BytesRead;
  scan.BytesPushed = Io.BytesPushed;
  return scan;
}

}  // namespace sg2prs::testing_instance
