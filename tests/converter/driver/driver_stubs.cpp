#include "tests/converter/driver/driver_stubs.h"

#include "converter/driver/real_elements.h"
#include "converter/io/document_input.h"
#include "converter/io/script_output.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"
#include "lgc_builder.h"

namespace sg2prs::testing {

StubState Stubs;

namespace {

std::uint32_t PrologStub(const char*, InstanceStartRecord* start) {
  Stubs.ClassesSeenByProlog.assign(Lgc->CharClasses, Lgc->CharClasses + 256);
  // An edit of this conversion's copy, which the next conversion must not see.
  Lgc->CharClasses['x'] |= 0x0080;
  start->Offset = Stubs.PrologOffset;
  return 0;
}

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

std::uint32_t ConvertInstanceStub() {
  Stubs.KindLetters.assign(reinterpret_cast<const char*>(Props->KindLetters), RealElementCount());
  std::uint8_t byte;
  for (std::size_t copied = 0;; ++copied) {
    if (Stubs.StopStatus != 0 && copied == Stubs.StopAfter) return Stubs.StopStatus;
    const std::uint32_t status = ReadInputByte(byte);
    if (status != kOk) return status;
    if (const std::uint32_t put = PutOutputChar(byte); put != kOk) return put;
  }
}

std::uint32_t CloseAllStub() { return Stubs.CloseStatus; }

void CloseScratchStub() { ++Stubs.ScratchCloses; }

}  // namespace

void InstallStubs() {
  Seams.RunPrologPass = PrologStub;
  Seams.OpenMappingSession = OpenMappingStub;
  Seams.BindSessionNames = BindNamesStub;
  Seams.GetElementClass = ElementClassStub;
  Seams.CloseMappingSession = CloseMappingStub;
  Seams.ConvertInstance = ConvertInstanceStub;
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
