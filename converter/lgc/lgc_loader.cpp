/*
 * Opens an LGC file without waiting and walks it once, checking each section header and extent
 * without storing anything. It then rewinds and walks the file again to fill the descriptor,
 * repeating every check. Both walks share ReadSectionHeader, the BodyExtent rules and
 * WalkEndsAfter, so they stop at the same section. After the second walk, defaults stand in for
 * the sections the file ended before, and the descriptor is validated. Derived fields are then set
 * and the element name index is built. Any failure frees the descriptor's buffers and shows the
 * code's message.
 */
#include "converter/lgc/lgc_loader.h"

#include <algorithm>
#include <string_view>

#include "converter/io/char_classes.h"
#include "converter/lgc/lgc_extent.h"
#include "converter/lgc/lgc_format.h"
#include "converter/lgc/lgc_name_index.h"
#include "converter/lgc/lgc_section_readers.h"
#include "converter/lgc/lgc_status.h"
#include "converter/lgc/lgc_validate.h"
#include "converter/session/conversion_heap.h"
#include "platform/message_sink.h"
#include "platform/string_resources.h"

namespace sg2prs {

using namespace lgc;

namespace {

// The descriptor's copy of a section's record count, where it keeps one.
void KeepRecordCount(LgcDescriptor& d, int number) {
  const LgcSection& s = d.Sections[number];
  // A section without data counts as zero records, so ElementCount and ContentTokenCount never
  // claim records that Data does not hold.
  const uint16_t records = s.Data ? s.Count : uint16_t(0);
  if (number == kLgcElements) d.ElementCount = records;
  if (number == kLgcContentTokens) d.ContentTokenCount = records;
}

// Little-endian: bytes 34 12 give 0x1234.
uint16_t U16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }

// The magic, product and file type of the header's first bytes.
uint16_t CheckHeaderBytes(const uint8_t* h) {
  if (!std::equal(std::begin(kMagic), std::end(kMagic), h) || h[kProductOffset] != kProduct) return kLgcNotLgcFile;
  // A foreign word processor's LGC file gets its own code rather than "not an LGC file".
  if (h[kFileTypeOffset] == kForeignFileType) return kLgcForeignFile;
  if (h[kFileTypeOffset] != kFileType) return kLgcNotLgcFile;
  return kLgcLoaded;
}

// Reads a section header and checks that it is the one due at `position`.
uint16_t ReadSectionHeader(LgcFileReader& file, int position, uint16_t& count) {
  uint8_t header[kSectionHeaderSize];
  if (uint16_t code = file.Read(header, sizeof header)) return code;
  // Sections must come in order 0, 1, 2 and so on; a header carrying any other number ends the
  // walk as not an LGC file.
  if (header[0] != position) return kLgcNotLgcFile;
  count = U16(header + 1);
  return kLgcLoaded;
}

// Reads the leading bytes that the body's extent depends on, then checks the
// extent against the count and the file. `rest` is what remains of the body.
uint16_t ReadBodyExtent(LgcFileReader& file, int number, uint16_t count, uint16_t version, uint32_t& rest) {
  // Four bytes is the largest ExtentHeadSize.
  uint8_t head[4];
  const size_t headSize = ExtentHeadSize(number, count);
  if (uint16_t code = file.Read(head, headSize)) return code;
  std::optional<uint32_t> extent = BodyExtent(number, count, version, std::span(head, headSize));
  if (!extent) return kLgcNotLgcFile;
  // The head bytes are already consumed, so they come off the extent. Where a head is read,
  // BodyExtent never gives less than 4: for 26 the count is 4 + a + b, and for 27 the length is
  // checked to be at least 4.
  rest = *extent - uint32_t(headSize);
  // A body longer than what remains of the file fails here, before anything is allocated for it.
  if (rest > uint64_t(file.Remaining())) return kLgcNotLgcFile;
  return kLgcLoaded;
}

// A file stops after section 27, or right after one of the sections that
// may end it when nothing follows.
bool WalkEndsAfter(int number, const LgcFileReader& file) {
  // Example: after section 19 the walk ends only when the reader is at the end; after 27 it ends
  // even if bytes remain.
  return number == kLastSection || (MayEndAfter(number) && file.AtEnd());
}

uint16_t PrecheckOpenFile(LgcFileReader& file) {
  uint16_t version = 0;
  if (uint16_t code = CheckLgcHeader(file, version)) return code;
  for (int p = 0; p < kLgcSectionCount; ++p) {
    uint16_t count = 0;
    if (uint16_t code = ReadSectionHeader(file, p, count)) return code;
    if (uint16_t code = SkipLgcSection(file, p, count, version)) return code;
    if (WalkEndsAfter(p, file)) return kLgcLoaded;
  }
  return kLgcLoaded;
}

uint16_t LoadOpenFile(LgcFileReader& file, LgcDescriptor& d) {
  // The built-in classes go in first, so they stay in force wherever the file supplies none.
  std::copy(BuiltinCharClasses.begin(), BuiltinCharClasses.end(), d.CharClasses);
  if (uint16_t code = ReadLgcHeader(file, d)) return code;
  int last = -1;
  for (int p = 0; p < kLgcSectionCount; ++p) {
    uint16_t count = 0;
    uint32_t rest = 0;
    if (uint16_t code = ReadSectionHeader(file, p, count)) return code;
    if (uint16_t code = ReadBodyExtent(file, p, count, d.Version, rest)) return code;
    if (!PrepareLgcSection(d, p, count)) return kLgcNoMemory;
    // The section's buffer was sized by PrepareLgcSection just before; its reader is handed the
    // body bytes left after the head.
    if (uint16_t code = kSectionReaders[p](file, d, rest)) return code;
    last = p;
    if (WalkEndsAfter(p, file)) break;
  }
  // A file that ends after section 16 has classes 128 to 255 cleared rather than left built-in.
  if (last == 16) std::fill(d.CharClasses + 128, d.CharClasses + 256, uint16_t(0));
  // A file that ends before section 23 gets the default features.
  if (last < kFeatures) d.Features = kFeaturesDefault;
  // A file that ends before section 20 has '-' and '.' marked as name characters.
  if (last < 20) {
    d.CharClasses[uint8_t('-')] |= kNameCharacterBits;
    d.CharClasses[uint8_t('.')] |= kNameCharacterBits;
  }
  // Validation sees the complete descriptor before the derived fields and the name index read its
  // sections.
  if (!ValidateLgcDescriptor(d)) return kLgcNotLgcFile;
  DeriveLgcFields(d);
  return BuildElementNameIndex(d) ? kLgcLoaded : kLgcNoMemory;
}

// Opens the file for either walk: 0, 301, or 302 for a path that names
// nothing or a file without a size (a pipe, a FIFO, a socket or a device).
// The open never waits, so a FIFO without a writer is refused at once.
uint16_t OpenLgcFile(const char* path, platform::FileHandle& file, int64_t& size) {
  // A null or empty path fails as not an LGC file before any open.
  if (!path || !*path) return kLgcNotLgcFile;
  platform::ErrorCode error = platform::kNoError;
  file = platform::OpenFileWithoutWaiting(path, error);
  if (!file.IsValid()) return kLgcCannotOpen;
  size = platform::FileSize(file);
  // A negative size means the handle has no size. The handle is closed here because callers close
  // it only on success.
  if (size < 0) {
    platform::CloseFile(file);
    return kLgcNotLgcFile;
  }
  return kLgcLoaded;
}

}  // namespace

uint16_t CheckLgcHeader(LgcFileReader& file, uint16_t& version) {
  uint8_t h[kHeaderCheckedBytes];
  if (uint16_t code = file.Read(h, sizeof h)) return code;
  if (uint16_t code = CheckHeaderBytes(h)) return code;
  version = uint16_t(h[kMajorOffset] << 8 | h[kMinorOffset]);
  // The pre-check reads only the first 16 header bytes and skips the other 8, which hold the
  // work-area size and model flags it does not use.
  return file.Skip(kHeaderSize - kHeaderCheckedBytes);
}

uint16_t ReadLgcHeader(LgcFileReader& file, LgcDescriptor& d) {
  uint8_t h[kHeaderSize];
  if (uint16_t code = file.Read(h, sizeof h)) return code;
  if (uint16_t code = CheckHeaderBytes(h)) return code;
  d.Version = uint16_t(h[kMajorOffset] << 8 | h[kMinorOffset]);
  d.WorkAreaSize = U16(h + kWorkAreaSizeOffset);
  // Only the model bits in kModelFlagsMask are kept.
  d.ModelFlags = U16(h + kModelFlagsOffset) & kModelFlagsMask;
  // A work-area size of 0 allocates nothing.
  if (d.WorkAreaSize != 0) {
    // A missing heap counts as no memory.
    d.WorkArea = ConversionHeap ? ConversionHeap->AllocateZeroed(d.WorkAreaSize) : nullptr;
    if (!d.WorkArea) return kLgcNoMemory;
  }
  return kLgcLoaded;
}

uint16_t SkipLgcSection(LgcFileReader& file, int number, uint16_t count, uint16_t version) {
  uint32_t rest = 0;
  if (uint16_t code = ReadBodyExtent(file, number, count, version, rest)) return code;
  return file.Skip(rest);
}

bool PrepareLgcSection(LgcDescriptor& d, int number, uint16_t count) {
  LgcSection& s = d.Sections[number];
  // Section 0 records its fixed 15 quantities, whatever count the file gave.
  s.Count = number == kQuantities ? uint16_t(kQuantityCount) : count;
  s.Data = nullptr;
  // This first call runs with Data null, so the kept counts read 0. A section that is unstored or
  // empty returns next with them still 0.
  KeepRecordCount(d, number);
  if (!SectionIsStored(number) || s.Count == 0) return true;
  if (!ConversionHeap) return false;
  s.Data = ConversionHeap->Allocate(size_t(s.Count) * StoredRecordSize(number));
  // This second call comes after the allocation, so the kept count follows Count once Data is set,
  // and stays 0 if the allocation failed.
  KeepRecordCount(d, number);
  return s.Data != nullptr;
}

void FreeLgcDescriptor(LgcDescriptor* d) {
  if (!d) return;
  if (ConversionHeap) {
    for (LgcSection& s : d->Sections) ConversionHeap->Free(s.Data);
    ConversionHeap->Free(d->WorkArea);
    ConversionHeap->Free(d->ElementNameIndex);
  }
  *d = LgcDescriptor{};
}

void ShowLgcError(const char* path, uint16_t code) {
  // Codes outside the message range, 0 included, show nothing.
  if (code < kLgcCannotOpen || code > kLgcForeignFile) return;
  // A null path is shown as an empty string.
  const std::string_view shown = path ? path : "";
  platform::ShowMessage(platform::LoadText(kLgcErrorCaption), platform::FormatText(platform::LoadText(code), {shown}),
                        platform::MessageIcon::Stop);
}

uint16_t PrecheckLgcFile(const char* path) {
  platform::FileHandle handle;
  int64_t size = 0;
  if (uint16_t code = OpenLgcFile(path, handle, size)) return code;
  LgcFileReader file(handle, size);
  const uint16_t code = PrecheckOpenFile(file);
  // The file is closed whatever the pre-check returned.
  platform::CloseFile(handle);
  return code;
}

uint16_t LoadLgcFile(const char* path, LgcDescriptor* descriptor) {
  platform::FileHandle handle;
  int64_t size = 0;
  uint16_t code = OpenLgcFile(path, handle, size);
  if (code == kLgcLoaded) {
    LgcFileReader file(handle, size);
    // The full pre-check runs before the rewind, so a malformed file fails before any section
    // buffer is allocated.
    code = PrecheckOpenFile(file);
    if (code == kLgcLoaded) code = file.Rewind();
    // A null descriptor is reported as no memory.
    if (code == kLgcLoaded) code = descriptor ? LoadOpenFile(file, *descriptor) : kLgcNoMemory;
    platform::CloseFile(handle);
  }
  if (code != kLgcLoaded) {
    // This runs on every failure, even one before the descriptor was touched, so no buffer
    // outlives a failed load.
    FreeLgcDescriptor(descriptor);
    ShowLgcError(path, code);
  }
  return code;
}

}  // namespace sg2prs
