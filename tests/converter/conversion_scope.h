// The conversion's process-wide state around a test that drives stages of
// the converter without the export. A scope starts every record afresh (the
// settings and the platform's test hooks stay as the test set them); the
// test makes, through it, the pieces its stages need (the conversion heap,
// an LGC descriptor, the I/O buffers and files, the table state, the element
// properties), or opens a session as a conversion does. Release (at the
// latest the destructor) ends a table still being read, closes the prolog
// pass, the files and the session, releases every piece with the heap, and
// starts every record afresh again, the settings at their defaults and the
// test hooks disarmed: nothing a test set outlives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/lgc/lgc_descriptor.h"
#include "converter/output/element_properties.h"
#include "converter/tables/table_state.h"
#include "platform/heap.h"

namespace sg2prs {

class ConversionScope {
 public:
  ConversionScope();
  ~ConversionScope();
  ConversionScope(const ConversionScope&) = delete;
  ConversionScope& operator=(const ConversionScope&) = delete;

  // A conversion heap (ConversionHeap). A session opened with OpenSession
  // makes its own instead.
  platform::Heap& MakeHeap();
  // An LGC descriptor of the scope's own with the built-in classes and these
  // table model flags (Lgc, LgcSections); no element, attribute or entity.
  LgcDescriptor& MakeLgc(std::uint16_t modelFlags = 0);
  // Makes `descriptor` the conversion's (Lgc, LgcSections); it stays the
  // caller's.
  static void InstallLgc(LgcDescriptor& descriptor);
  // The I/O buffers (InitIoBuffers).
  void MakeIoBuffers();
  // The document opened as the input's file (not yet pushed as a source).
  void OpenInput(const std::string& path);
  // The I/O buffers, unless made already, and a new output file at `path`.
  void CreateOutput(const std::string& path);
  // Flushes the output and gives what the file holds.
  std::string Output();
  // Closes the output and the input, and frees the I/O buffers.
  void CloseFiles();
  // A zeroed TableState (Tables), and the scan's attribute buffer, which the
  // table models read the tag's attributes through.
  TableState& MakeTables();
  // Zeroed ElementProperties (Props).
  ElementProperties& MakeProps();

  // Blocks of the conversion heap made since the scope made its last piece.
  std::size_t BlocksBeyondOwn() const;
  // At the release, once the scope's own pieces are freed, the heap must
  // hold no block; `what` names the failure.
  void ExpectEmptyHeap(std::string what = "blocks left in the conversion heap");

  void Release();

 private:
  LgcDescriptor descriptor_{};
  std::string outputPath_;
  std::size_t ownBlocks_ = 0;
  bool checkHeap_ = false;
  std::string heapCheck_;
};

}  // namespace sg2prs
