/*
 * Supplies the output-stage stub and the bodies of the DriverTest fixture. InstallStubs points the
 * scanner's InstanceOutput at a single static OutputStub; its answers come from the global Stubs,
 * and what it observes is written back into Stubs. SetUp resets Stubs and saves the sink and the
 * heap and file counters. TearDown restores the sink, disarms the hooks and compares the counters,
 * so a test that installs the stub never has to remove it. MappingFile and LgcFile turn the
 * descriptions held in Stubs into files in the scratch directory through the test builders.
 */
#include "tests/converter/driver/driver_stubs.h"

#include "converter/driver/element_info.h"
#include "converter/driver/real_elements.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/mapping/mapping_session.h"
#include "converter/output/element_properties.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "platform/test_hooks.h"

namespace sg2prs::testing {

StubState Stubs;
InstanceSink* SavedOutput = nullptr;

namespace {

// The output stage: it writes nothing, opens nothing, and answers every
// element event with StopStatus. It records the classes the instance is read
// with, and edits this conversion's copy, which the next conversion must not see.
class OutputStub : public InstanceSink {
 public:
  void ResetOutputStacks() override {
    // Copies all 256 classes before the edit below, so the record shows the classes exactly as the
    // instance was handed them.
    Stubs.ClassesSeenByInstance.assign(Lgc->CharClasses, Lgc->CharClasses + 256);
    // Sets a bit in this conversion's copy only; a test can then check that the next run starts
    // from classes without it.
    Lgc->CharClasses['x'] |= 0x0080;
    Stubs.KindLetters.assign(reinterpret_cast<const char*>(Props->KindLetters), RealElementCount());
    std::uint8_t* list = nullptr;
    std::size_t length = 0;
    // The list is kept only when it was built with status 0, but it is freed in both cases.
    if (BuildElementNameList(list, length) == 0) Stubs.NameList.assign(list, list + length);
    ConversionHeap->Free(list);
  }
  Status DispatchElementEvent(std::uint16_t, ElementEvent event) override {
    // Data events are marked as parsed-character context; every other event clears the context.
    Instance.TextContext = event == ElementEvent::Data ? kPcdataContext : kNoTextContext;
    return Stubs.StopStatus;
  }
  Status OpenOutputElement(std::uint16_t) override { return kOk; }
  Status CloseOutputElement() override { return kOk; }
  Status CloseAllOutputElements() override { return Stubs.CloseStatus; }
  std::uint16_t TopOutputElement() override { return kNoOutputElement; }
  std::uint16_t TopMarkedOutputElement() override { return kNoMarkedElement; }
  bool IsOutputElementOpen(std::uint16_t) override { return false; }
  std::uint16_t TopOutputFlags() override { return 0; }
  bool InElementContent() override { return false; }
  bool InDeclaredCharacterContent() override { return false; }
  std::uint64_t GetJournalPosition() override { return 0; }
  void MarkupRecovered(Status, std::int64_t) override {}
};

OutputStub Output;

}  // namespace

void InstallStubs() { InstanceOutput = &Output; }

std::string DriverTest::MappingFile() {
  std::string description = "element doc\n";
  // Each entry becomes a line of its own; for example {2, 'p'} gives "class 2 p".
  for (const auto& [element, letter] : Stubs.ElementClasses)
    description += "class " + std::to_string(element) + " " + letter + "\n";
  const mapping_builder::Bytes bytes = mapping_builder::Build(description).Data;
  return dir_.Write("rules.map", std::string(bytes.begin(), bytes.end()));
}

std::string DriverTest::LgcFile(const std::string& name) {
  const std::vector<std::uint8_t> bytes = lgcbuild::Build(lgcbuild::ParseDescription(Stubs.Lgc)).bytes;
  return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
}

void DriverTest::SetUp() {
  // Each test starts from the default LGC description, no class table and OK answers.
  Stubs = StubState{};
  SavedOutput = InstanceOutput;
  heaps_ = platform::GetHeapStats();
  files_ = platform::GetFileStats();
}

void DriverTest::TearDown() {
  InstanceOutput = SavedOutput;
  platform::FailAllocations(0);
  platform::SetWriteBudget(-1);
  platform::SetReadFault(nullptr, 0, 0);
  const platform::HeapStats heaps = platform::GetHeapStats();
  EXPECT_EQ(heaps.LiveHeaps, heaps_.LiveHeaps);
  EXPECT_EQ(heaps.LiveBlocks, heaps_.LiveBlocks);
  EXPECT_EQ(ConversionHeap, nullptr);
  const platform::FileStats files = platform::GetFileStats();
  // The differences are compared rather than the totals, so files open before SetUp do not count.
  EXPECT_EQ(files.Opens - files_.Opens, files.Closes - files_.Closes);
}

}  // namespace sg2prs::testing
