#include "tests/converter/driver/driver_stubs.h"

#include "converter/driver/real_elements.h"
#include "converter/instance/convert_instance.h"
#include "converter/instance/instance_state.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "lgc_builder.h"

namespace sg2prs::testing {

StubState Stubs;

namespace {

std::uint32_t OpenMappingStub(const char* path, std::uint16_t* handle) {
  platform::ErrorCode error;
  platform::FileHandle file = platform::OpenFile(path, error);
  if (!file.IsValid()) {
    *handle = 0;
    return kFileNotOpened;
  }
  platform::CloseFile(file);
  ++Stubs.MappingOpens;
  *handle = 1;
  return 0;
}

std::uint32_t BindNamesStub(std::uint16_t, const std::uint8_t* names, std::size_t length) {
  Stubs.NameList.assign(names, names + length);
  return 0;
}

std::uint32_t ElementClassStub(std::uint16_t, std::uint16_t element, std::uint8_t* letter, std::uint8_t* flags) {
  *flags = 0;
  const auto found = Stubs.ElementClasses.find(element);
  *letter = found == Stubs.ElementClasses.end() ? 'd' : static_cast<std::uint8_t>(found->second);
  return found == Stubs.ElementClasses.end() ? 10 : 0;
}

std::uint32_t CloseMappingStub(std::uint16_t) {
  ++Stubs.MappingCloses;
  return 0;
}

// The output stage: it writes nothing, opens nothing, and answers every
// element event with StopStatus. It records the classes the instance is read
// with, and edits this conversion's copy, which the next conversion must not see.
class OutputStub : public InstanceSink {
 public:
  void ResetOutputStacks() override {
    Stubs.ClassesSeenByInstance.assign(Lgc->CharClasses, Lgc->CharClasses + 256);
    Lgc->CharClasses['x'] |= 0x0080;
    Stubs.KindLetters.assign(reinterpret_cast<const char*>(Props->KindLetters), RealElementCount());
  }
  Status DispatchElementEvent(std::uint16_t, ElementEvent event) override {
    Instance.TextContext = event == ElementEvent::Data ? kPcdataContext : kNoTextContext;
    return Stubs.StopStatus;
  }
  Status OpenOutputElement(std::uint16_t, bool, std::uint16_t) override { return kOk; }
  Status CloseOutputElement() override { return kOk; }
  std::uint16_t TopOutputElement() override { return kNoOutputElement; }
  std::uint16_t TopMarkedOutputElement() override { return kNoMarkedElement; }
  bool IsOutputElementOpen(std::uint16_t) override { return false; }
  std::int32_t OutputTop() override { return -1; }
  std::uint16_t TopOutputFlags() override { return 0; }
  bool InElementContent() override { return false; }
  bool InDeclaredCharacterContent() override { return false; }
  std::uint64_t GetJournalPosition() override { return 0; }
  void MarkupRecovered(Status, std::int64_t) override {}
};

OutputStub Output;

std::uint32_t CloseAllStub() { return Stubs.CloseStatus; }

void CloseScratchStub() { ++Stubs.ScratchCloses; }

}  // namespace

void InstallStubs() {
  Seams.OpenMappingSession = OpenMappingStub;
  Seams.BindSessionNames = BindNamesStub;
  Seams.GetElementClass = ElementClassStub;
  Seams.CloseMappingSession = CloseMappingStub;
  InstanceOutput = &Output;
  Seams.CloseAllOutputElements = CloseAllStub;
  Seams.CloseTableScratchFile = CloseScratchStub;
}

std::string DriverTest::LgcFile(const std::string& name) {
  const std::vector<std::uint8_t> bytes = lgcbuild::Build(lgcbuild::ParseDescription(Stubs.Lgc)).bytes;
  return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
}

void DriverTest::SetUp() {
  Stubs = StubState{};
  heaps_ = platform::GetHeapStats();
  files_ = platform::GetFileStats();
}

void DriverTest::TearDown() {
  InstanceOutput = nullptr;
  platform::FailAllocations(0);
  platform::SetWriteBudget(-1);
  platform::SetReadFault(nullptr, 0, 0);
  const platform::HeapStats heaps = platform::GetHeapStats();
  EXPECT_EQ(heaps.LiveHeaps, heaps_.LiveHeaps);
  EXPECT_EQ(heaps.LiveBlocks, heaps_.LiveBlocks);
  EXPECT_EQ(ConversionHeap, nullptr);
  const platform::FileStats files = platform::GetFileStats();
  EXPECT_EQ(files.Opens - files_.Opens, files.Closes - files_.Closes);
}

}  // namespace sg2prs::testing
