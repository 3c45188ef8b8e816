/*
 * Keeps the converter's process-wide records in a known state around a test. The constructor
 * clears them. Each Make method creates its piece lazily in the conversion heap and then records
 * how many blocks are live, so BlocksBeyondOwn counts only what the tested stage allocated
 * afterwards. Release undoes everything in a fixed order: the prolog pass, then the driver's
 * CloseConversion, then the properties, the mapping session and the scope's own descriptor, and
 * only then the heap check and the heap (or CloseSession when a session is open). Last, it clears
 * the state, resets Settings and disarms the platform's test hooks.
 */
#include "tests/converter/conversion_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "converter/driver/document_files.h"
#include "converter/driver/session_lifecycle.h"
#include "converter/engine/engine_state.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/char_classes.h"
#include "converter/io/io_block.h"
#include "converter/io/script_output.h"
#include "converter/lgc/lgc_loader.h"
#include "converter/mapping/mapping_session.h"
#include "converter/prolog/prolog_context.h"
#include "converter/prolog/prolog_pass.h"
#include "converter/session/conversion_heap.h"
#include "converter/session/settings.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/support/scratch_directory.h"

namespace sg2prs {

ConversionScope::ConversionScope() { ClearConversionState(); }

ConversionScope::~ConversionScope() { Release(); }

platform::Heap& ConversionScope::MakeHeap() {
  // Created only once per scope, so later Make calls share the same heap; a failed Create aborts
  // rather than hand back a reference to nothing.
  if (!ConversionHeap) ConversionHeap = platform::Heap::Create();
  if (!ConversionHeap) std::abort();
  return *ConversionHeap;
}

LgcDescriptor& ConversionScope::MakeLgc(std::uint16_t modelFlags) {
  // Resets the scope's descriptor so that nothing from an earlier MakeLgc call carries over into
  // this one.
  descriptor_ = LgcDescriptor{};
  std::copy(BuiltinCharClasses.begin(), BuiltinCharClasses.end(), descriptor_.CharClasses);
  descriptor_.ModelFlags = modelFlags;
  InstallLgc(descriptor_);
  return descriptor_;
}

void ConversionScope::InstallLgc(LgcDescriptor& descriptor) {
  // Only pointers are stored, so the descriptor must outlive its installation. Release frees only
  // the scope's own descriptor, never one installed by a caller.
  Lgc = &descriptor;
  LgcSections = descriptor.Sections;
}

void ConversionScope::MakeIoBuffers() {
  MakeHeap();
  // InitIoBuffers runs only while no output buffer exists, so a second call (for instance through
  // CreateOutput) keeps the buffers already made.
  if (!Io.OutBuffer && InitIoBuffers() != kOk) std::abort();
  ownBlocks_ = ConversionHeap->LiveBlocks();
}

void ConversionScope::OpenInput(const std::string& path) {
  platform::ErrorCode error;
  Io.InputHandle = platform::OpenFile(path.c_str(), error);
  // A fatal assertion here returns from this helper only; the calling test goes on unless it
  // checks for the failure itself.
  ASSERT_TRUE(Io.InputHandle.IsValid()) << path;
}

void ConversionScope::CreateOutput(const std::string& path) {
  MakeIoBuffers();
  platform::ErrorCode error;
  Io.OutputHandle = platform::CreateFile(path.c_str(), error);
  ASSERT_TRUE(Io.OutputHandle.IsValid()) << path;
  outputPath_ = path;
}

std::string ConversionScope::Output() {
  // What reached the file, even after a failed write: the tests judge it.
  IgnoreStatus(FlushOutput());
  return testing_support::ReadWhole(outputPath_);
}

void ConversionScope::CloseFiles() {
  FreeIoBuffers();
  platform::CloseFile(Io.InputHandle);
  platform::CloseFile(Io.OutputHandle);
  // Leaves both handles default-constructed, so the scope no longer holds the ones just closed.
  Io.InputHandle = Io.OutputHandle = {};
}

TableState& ConversionScope::MakeTables() {
  MakeHeap();
  if (!Tables) Tables = ConversionHeap->New<TableState>();
  if (!CurrentScan.AttributeBuffer)
    CurrentScan.AttributeBuffer = static_cast<std::uint8_t*>(ConversionHeap->AllocateZeroed(kAttributeBufferSize));
  // Either allocation failing aborts, since the table models need both pieces.
  if (!Tables || !CurrentScan.AttributeBuffer) std::abort();
  ownBlocks_ = ConversionHeap->LiveBlocks();
  return *Tables;
}

ElementProperties& ConversionScope::MakeProps() {
  MakeHeap();
  if (!Props) Props = ConversionHeap->New<ElementProperties>();
  if (!Props) std::abort();
  ownBlocks_ = ConversionHeap->LiveBlocks();
  return *Props;
}

std::size_t ConversionScope::BlocksBeyondOwn() const {
  // For example, with six blocks live at the last Make and nine live now, the result is 3. Without
  // a heap it is 0.
  return ConversionHeap ? ConversionHeap->LiveBlocks() - ownBlocks_ : 0;
}

void ConversionScope::ExpectEmptyHeap(std::string what) {
  checkHeap_ = true;
  heapCheck_ = std::move(what);
}

void ConversionScope::Release() {
  if (Prolog) {
    CloseEntityFiles();
    ClosePrologPass();
  }
  // The driver's own release of the files, the table state (a table still
  // being read ends first), the scan's buffer, the remembered attributes
  // and the I/O buffers.
  CloseConversion();
  // KindLetters is reached through Props, so it is freed first.
  if (Props && ConversionHeap) {
    ConversionHeap->Free(Props->KindLetters);
    ConversionHeap->Free(Props);
  }
  Props = nullptr;
  if (Session && Session->MappingHandle != 0) CloseMappingSession(Session->MappingHandle);
  // Compared by address: a descriptor installed by the caller through InstallLgc stays allocated.
  if (Lgc == &descriptor_) {
    FreeLgcDescriptor(&descriptor_);
    Lgc = nullptr;
  }
  // Checked only on a heap the scope made itself (no session), after the scope's own pieces are
  // gone, so any block counted belongs to the stages under test.
  if (checkHeap_ && ConversionHeap && !Session) {
    EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u) << heapCheck_;
  }
  checkHeap_ = false;
  if (Session) {
    CloseSession();
  } else {
    platform::Heap::Destroy(ConversionHeap);
    ConversionHeap = nullptr;
  }
  ownBlocks_ = 0;
  ClearConversionState();
  Settings = ConverterSettings{};
  // Puts the hooks back to the same values that the driver fixture's TearDown restores, so no
  // armed fault reaches the next test.
  platform::FailAllocations(0);
  platform::SetWriteBudget(-1);
  platform::SetReadFault(nullptr, 0, 0);
  platform::SetWriteTrap(-1, nullptr);
  platform::SetUnnamedOutputs(true);
}

}  // namespace sg2prs
