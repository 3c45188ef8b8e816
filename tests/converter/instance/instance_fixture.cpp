/*
 * Builds an LGC file from a builder description and writes the document into the scratch
 * directory, then runs one scan in the conversion's order: open the session, set short tags from
 * the LGC features, reset the control classes, create the output, make the properties, open the
 * input and push it as the bottom source, call the test's hook, then ConvertInstance with the
 * chosen sink. After the state is released it reads the output file back and compares heap and
 * file counts with those taken before the run.
 */
#include "tests/converter/instance/instance_fixture.h"

#include "converter/driver/document_files.h"
#include "converter/driver/session_lifecycle.h"
#include "converter/engine/engine_state.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/io/document_input.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/output/element_properties.h"
#include "converter/session/conversion_heap.h"
#include "lgc_builder.h"
#include "platform/file.h"
#include "platform/heap.h"
#include "tests/converter/conversion_scope.h"

namespace sg2prs::testing_instance {

const char* const kScannerLgc = R"(
element doc - O (p|ul|code|xref)*
element p - O (#PCDATA|b|br|xref)*
element b - - (#PCDATA)
element br - O EMPTY
element ul - - (li)+
element li - O (#PCDATA)
element code - - CDATA
element xref - O (#PCDATA)
attlist p align (left|center|right) left
attlist xref target CDATA #CONREF
entity eacute "e"
entity lt "l"
entity gt "g"
entity amp "a"
entity quot "q"
entity tag "<b"
entity bold "<b>bold</b>"
entity self "&self;"
entity empty ""
entity ext kind 1 "x"
)";

ScanResult InstanceTest::Scan(const std::string& document, bool shortTag) {
  // SHORTTAG is one line appended to the shared description, so Scan(doc, true) builds the same
  // LGC with "features shorttag" added.
  return ScanWith(std::string(kScannerLgc) + (shortTag ? "features shorttag\n" : ""), document);
}

ScanResult InstanceTest::ScanWith(const std::string& description, const std::string& document) {
  // A sink with no span names gets b, so b entries carry the span flag unless the test filled
  // Spans first.
  if (sink_->Spans.empty()) sink_->Spans = {"b"};
  // Snapshots taken before the builder or the scratch files run, so the closing checks count
  // everything this run allocates or opens.
  const platform::HeapStats heaps = platform::GetHeapStats();
  const platform::FileStats files = platform::GetFileStats();
  const std::string lgcPath = dir_ / "scan.lgc";
  lgcbuild::Build(lgcbuild::ParseDescription(description)).WriteFile(lgcPath);
  const std::string documentPath = dir_.Write("doc.sgm", document);
  const std::string outputPath = dir_ / "out.txt";

  ScanResult result;
  ConversionScope state;
  EXPECT_TRUE(OpenSession(lgcPath.c_str()));
  // If the session fails to open, the expectation above records it and the scan is skipped; Result
  // stays kOk.
  if (Session && Lgc) {
    AllowShortTags((Lgc->Features & kFeatureShortTag) != 0);
    ResetControlCharClasses();
    state.CreateOutput(outputPath);
    state.MakeProps();
    state.OpenInput(documentPath);
    // PushFileInput uses the handle that OpenInput just set, so the input must be opened first.
    EXPECT_EQ(PushFileInput(Io.InputHandle), kOk);
    // Runs after all other set-up, so whatever a subclass sets here is in place when
    // ConvertInstance starts.
    BeforeScan();
    result.Result = ConvertInstance(*sink_);
    // A failed write is the scan's result; the test judges what reached the file.
    if (Io.OutPending) IgnoreStatus(FlushOutput());
    // Read while the session is still open, before Release.
    bytesRead_ = Io.BytesRead;
    bytesPushed_ = Io.BytesPushed;
  }
  // Released before the output is read back and before the counts are compared, so every heap and
  // file the scope holds counts as freed.
  state.Release();
  result.Output = testing_support::ReadWhole(outputPath);
  EXPECT_EQ(platform::GetHeapStats().LiveHeaps, heaps.LiveHeaps);
  const platform::FileStats now = platform::GetFileStats();
  // Only the growth of opens and closes must match; their totals may differ from the snapshot.
  EXPECT_EQ(now.Opens - files.Opens, now.Closes - files.Closes);
  return result;
}

}  // namespace sg2prs::testing_instance
