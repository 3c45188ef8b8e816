#include "tests/converter/driver/driver_stubs.h"

#include <cctype>
#include <cstring>

#include "converter/driver/lgc_text.h"
#include "converter/io/char_classes.h"
#include "converter/io/document_input.h"
#include "converter/io/script_output.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/status.h"

namespace sg2prs::testing {

StubState Stubs;

namespace {

template <class T>
T* SectionBlock(LgcSection& section, std::size_t count) {
  section.Count = static_cast<std::uint16_t>(count);
  section.Data = ConversionHeap->New<T>(count);
  return static_cast<T*>(section.Data);
}

// Fills the descriptor from Stubs.Lgc once the path opens, as the shipped
// default checks it; 304 when the heap refuses a block.
std::uint16_t LoadLgcStub(const char* path, LgcDescriptor* lgc) {
  if (DefaultSeams().LoadLgcFile(path, lgc) == 301) return 301;
  const LgcDescription& description = Stubs.Lgc;
  std::memcpy(lgc->CharClasses, BuiltinCharClasses.data(), sizeof lgc->CharClasses);
  lgc->Features = description.Features;

  std::string names;
  auto* elements = SectionBlock<LgcElementRecord>(lgc->Sections[kLgcElements], description.Elements.size());
  if (!elements && !description.Elements.empty()) return 304;
  for (std::size_t i = 0; i < description.Elements.size(); ++i) {
    elements[i].NameOffset = static_cast<std::uint16_t>(names.size());
    names += description.Elements[i] + '\0';
  }
  char* nameBytes = SectionBlock<char>(lgc->Sections[kLgcElementNames], names.size());
  if (!nameBytes && !names.empty()) return 304;
  std::memcpy(nameBytes, names.data(), names.size());

  names.clear();
  auto* attributes = SectionBlock<LgcAttributeRecord>(lgc->Sections[kLgcAttributes], description.Attributes.size());
  if (!attributes && !description.Attributes.empty()) return 304;
  for (std::size_t i = 0; i < description.Attributes.size(); ++i) {
    attributes[i].NameOffset = static_cast<std::uint16_t>(names.size());
    attributes[i].DefaultKind = description.Attributes[i].DefaultKind;
    names += description.Attributes[i].Name + '\0';
  }
  nameBytes = SectionBlock<char>(lgc->Sections[kLgcAttributeNames], names.size());
  if (!nameBytes && !names.empty()) return 304;
  std::memcpy(nameBytes, names.data(), names.size());

  std::uint16_t first = 2;
  while (first < description.Elements.size() && std::isdigit(static_cast<unsigned char>(description.Elements[first][0])))
    ++first;
  lgc->FirstRealElement = description.FirstRealElement >= 0 ? description.FirstRealElement : first;
  return 0;
}

void FreeLgcStub(LgcDescriptor* lgc) {
  for (LgcSection& section : lgc->Sections) {
    ConversionHeap->Free(section.Data);
    section = LgcSection{};
  }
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
  Stubs.ClassesSeenByInstance.assign(Lgc->CharClasses, Lgc->CharClasses + 256);
  // An edit of this conversion's copy, which the next conversion must not see.
  Lgc->CharClasses['x'] |= 0x0080;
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

// A stand-in journal block, so that the heap can refuse it.
bool CreateJournalStub() {
  Session->Journal = static_cast<StreamBuffer*>(ConversionHeap->Allocate(16));
  if (!Session->Journal) return false;
  ++Stubs.JournalCreates;
  return true;
}
void DestroyJournalStub() {
  ConversionHeap->Free(Session->Journal);
  ++Stubs.JournalDestroys;
}
void CloseScratchStub() { ++Stubs.ScratchCloses; }

}  // namespace

void InstallStubs() {
  Seams.LoadLgcFile = LoadLgcStub;
  Seams.FreeLgcDescriptor = FreeLgcStub;
  Seams.OpenMappingSession = OpenMappingStub;
  Seams.BindSessionNames = BindNamesStub;
  Seams.GetElementClass = ElementClassStub;
  Seams.CloseMappingSession = CloseMappingStub;
  Seams.ConvertInstance = ConvertInstanceStub;
  Seams.CloseAllOutputElements = CloseAllStub;
  Seams.CreateSessionJournal = CreateJournalStub;
  Seams.DestroySessionJournal = DestroyJournalStub;
  Seams.CloseTableScratchFile = CloseScratchStub;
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
