/*
 * Fills the table of readers that the loader calls by section number, and reports which sections
 * keep a buffer and how wide each record is in memory. Most readers go through ReadRecords, which
 * pulls whole file records into a 4096-byte stack buffer and decodes each little-endian field into
 * the section's prepared array, so the in-memory layout need not match the file's. The character
 * class words and the feature word land in descriptor fields instead, and several sections are
 * only passed over. SectionIsStored and StoredRecordSize describe the buffers that the
 * Data-writing readers fill.
 */
#include "converter/lgc/lgc_section_readers.h"

#include <algorithm>

#include "converter/lgc/lgc_format.h"
#include "converter/lgc/lgc_status.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs::lgc {
namespace {

// Little-endian: the bytes 0x34, 0x12 give 0x1234, whatever the host's byte order.
uint16_t U16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }

// Reads `count` records of `fileSize` bytes through a small buffer and
// decodes each into `out`.
template <class Record, class Decode>
uint16_t ReadRecords(LgcFileReader& file, Record* out, size_t count, size_t fileSize, Decode decode) {
  uint8_t chunk[4096];
  // Only whole records go into one read: records of 23 bytes give 4096 / 23 = 178 per read, and
  // the last 30 bytes stay unused. fileSize must not exceed 4096, or perChunk is 0 and the loop
  // never advances.
  const size_t perChunk = sizeof chunk / fileSize;
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(perChunk, count - done);
    // A nonzero result is already the loader's status code and is passed up at once; records
    // decoded before it stay in `out`.
    if (uint16_t code = file.Read(chunk, n * fileSize)) return code;
    for (size_t i = 0; i < n; ++i) decode(chunk + i * fileSize, out[done + i]);
    done += n;
  }
  return kLgcLoaded;
}

template <class T>
T* Data(LgcDescriptor& d, int number) {
  // The section's prepared buffer seen as an array of T; its size is not checked here.
  return static_cast<T*>(d.Sections[number].Data);
}

// Byte sections are copied exactly as they lie in the file, Count bytes.
uint16_t ReadBytes(LgcFileReader& file, LgcDescriptor& d, int number) {
  return file.Read(d.Sections[number].Data, d.Sections[number].Count);
}

uint16_t ReadWords(LgcFileReader& file, LgcDescriptor& d, int number) {
  const LgcSection& s = d.Sections[number];
  return ReadRecords(file, static_cast<uint16_t*>(s.Data), s.Count, 2,
                     [](const uint8_t* b, uint16_t& out) { out = U16(b); });
}

// Passes over a body the descriptor does not keep; `rest` is the body less any bytes already read.
uint16_t Skip(LgcFileReader& file, LgcDescriptor&, uint32_t rest) { return file.Skip(rest); }

// Reads exactly kQuantityCount words, whatever count the section itself holds.
uint16_t Quantities(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadRecords(file, Data<uint16_t>(d, kQuantities), kQuantityCount, 2,
                     [](const uint8_t* b, uint16_t& out) { out = U16(b); });
}

// Bytes<N> and Words<N> bind a section number into the common reader signature, so that the table
// holds one plain function pointer per section.
template <int N>
uint16_t Bytes(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadBytes(file, d, N);
}

template <int N>
uint16_t Words(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadWords(file, d, N);
}

uint16_t Elements(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  // Files older than kVersionWithOccurrences have no occurrence fields; both come out 0, so each
  // such element has an empty occurrence range.
  const bool withOccurrences = d.Version >= kVersionWithOccurrences;
  return ReadRecords(file, Data<LgcElementRecord>(d, kLgcElements), d.Sections[kLgcElements].Count,
                     ElementRecordSize(d.Version), [&](const uint8_t* b, LgcElementRecord& r) {
                       r.NameOffset = U16(b + 0);
                       r.Flags = U16(b + 2);
                       r.TokenCount = b[4];
                       r.FirstToken = U16(b + 5);
                       r.InclusionCount = b[7];
                       r.FirstInclusion = U16(b + 8);
                       r.ExclusionCount = b[10];
                       r.FirstExclusion = U16(b + 11);
                       r.AttributeCount = b[13];
                       r.FirstAttribute = U16(b + 14);
                       r.AuxFlags = b[16];
                       r.WorkSlot = U16(b + 17);
                       r.OccurrenceCount = withOccurrences ? U16(b + 19) : 0;
                       r.FirstOccurrence = withOccurrences ? U16(b + 21) : 0;
                     });
}

uint16_t Tokens(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadRecords(file, Data<ContentToken>(d, kLgcContentTokens), d.Sections[kLgcContentTokens].Count,
                     kTokenRecordSize, [](const uint8_t* b, ContentToken& t) {
                       t.TokenFlags = b[0];
                       // The file's token record has only a flags byte and the element id; Zero is
                       // set so that the in-memory record is fully defined.
                       t.Zero = 0;
                       t.Element = U16(b + 1);
                     });
}

uint16_t Attributes(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadRecords(file, Data<LgcAttributeRecord>(d, kLgcAttributes), d.Sections[kLgcAttributes].Count,
                     kAttributeRecordSize, [](const uint8_t* b, LgcAttributeRecord& a) {
                       a.NameOffset = U16(b + 0);
                       // DeclaredKind and DefaultKind 0 mean their offsets point into the
                       // attribute texts; the views read those texts only for kind 0.
                       a.DeclaredKind = b[3];
                       a.ValuesOffset = U16(b + 4);
                       a.DefaultKind = b[6];
                       a.DefaultOffset = U16(b + 7);
                     });
}

uint16_t Entities(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  return ReadRecords(file, Data<LgcEntityRecord>(d, kLgcEntities), d.Sections[kLgcEntities].Count,
                     EntityRecordSize(d.Version), [](const uint8_t* b, LgcEntityRecord& e) {
                       e.NameOffset = U16(b + 0);
                       e.Kind = b[2];
                       // Only the start of the text is stored; its end is the next entity's
                       // TextOffset, as EntityText works it out.
                       e.TextOffset = U16(b + 4);
                     });
}

uint16_t Section13(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  // Copied raw: these records keep their file layout of kSection13RecordSize bytes, matching
  // StoredRecordSize(13).
  return file.Read(d.Sections[13].Data, d.Sections[13].Count * kSection13RecordSize);
}

// Values of 0xFFFF are dropped; the block shrinks to the values kept.
uint16_t Section15(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  LgcSection& s = d.Sections[15];
  if (uint16_t code = ReadWords(file, d, 15)) return code;
  uint16_t* values = static_cast<uint16_t*>(s.Data);
  uint16_t kept = 0;
  // Compacts in place: 1, 0xFFFF, 2 becomes 1, 2 with a count of 2.
  for (uint16_t i = 0; i < s.Count; ++i)
    if (values[i] != 0xFFFF) values[kept++] = values[i];
  if (kept == s.Count) return kLgcLoaded;
  s.Count = kept;
  // An emptied section has no buffer, and the views count a section without Data as empty.
  if (kept == 0) {
    ConversionHeap->Free(s.Data);
    s.Data = nullptr;
  } else if (void* smaller = ConversionHeap->Reallocate(s.Data, kept * sizeof(uint16_t))) {
    s.Data = smaller;  // when shrinking fails the larger block serves as well
  }
  return kLgcLoaded;
}

// The class words of the bytes 128 to 255.
uint16_t HighClasses(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  // Assigns, not ORs: if section 19 were read before this one, these words would overwrite the
  // bits it added to bytes 128 to 255.
  return ReadRecords(file, d.CharClasses + 128, 128, 2, [](const uint8_t* b, uint16_t& word) { word = U16(b); });
}

uint16_t ClassEntries(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  const uint16_t count = d.Sections[kClassEntries].Count;
  // Each entry is a byte value followed by a class word; up to 256 entries are read per pass.
  uint8_t chunk[kClassEntrySize * 256];
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(256, count - done);
    if (uint16_t code = file.Read(chunk, n * kClassEntrySize)) return code;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* b = chunk + i * kClassEntrySize;
      // Bits accumulate: entries (0x41, 0x0001) and (0x41, 0x0004) add 0x0005 to the class of byte
      // 0x41.
      d.CharClasses[b[0]] |= U16(b + 1);
    }
    done += n;
  }
  return kLgcLoaded;
}

uint16_t FeatureWord(LgcFileReader& file, LgcDescriptor& d, uint32_t) {
  // Takes exactly two bytes of the body, the word kept in Features.
  uint8_t b[2];
  if (uint16_t code = file.Read(b, 2)) return code;
  d.Features = U16(b);
  return kLgcLoaded;
}

// A file that goes on to section 24 may have kept no value in section 15.
uint16_t ValueEntries(LgcFileReader& file, LgcDescriptor& d, uint32_t rest) {
  // Refused with 303 when section 15 kept any value; otherwise the body is only passed over.
  if (d.Sections[15].Count != 0) return kLgcReadError;
  return file.Skip(rest);
}

}  // namespace

// Indexed by section number, 0 to 27; each entry reads or skips exactly its own body.
const SectionReader kSectionReaders[28] = {
    Quantities,    // 0
    Bytes<1>,      // 1
    Elements,      // 2
    Bytes<3>,      // 3 element names
    Tokens,        // 4
    Words<5>,      // 5 inclusions
    Words<6>,      // 6 exclusions
    Attributes,    // 7
    Bytes<8>,      // 8 attribute names
    Bytes<9>,      // 9 declared and default values
    Entities,      // 10
    Bytes<11>,     // 11 entity names
    Bytes<12>,     // 12 entity texts
    Section13,     // 13
    Bytes<14>,     // 14
    Section15,     // 15
    Bytes<16>,     // 16
    HighClasses,   // 17
    Skip,          // 18
    ClassEntries,  // 19
    Bytes<20>,     // 20
    Bytes<21>,     // 21
    Words<22>,     // 22 occurrence lists
    FeatureWord,   // 23
    ValueEntries,  // 24
    Skip,          // 25
    Skip,          // 26 (its two lengths are read already)
    Skip,          // 27 (its body length is read already)
};

// False for the sections whose readers write into descriptor fields or only skip their bodies, so
// no buffer is kept for them.
bool SectionIsStored(int number) {
  switch (number) {
    case kHighClasses:
    case kIgnoredWords:
    case kClassEntries:
    case kFeatures:
    case kValueEntries:
    case 25:
    case kSizedPair:
    case kSizedTail: return false;
    default: return true;
  }
}

// In-memory width, which for decoded sections is the struct size rather than the file's: element
// records are decoded from ElementRecordSize bytes into sizeof(LgcElementRecord).
size_t StoredRecordSize(int number) {
  switch (number) {
    case kQuantities:
    case kLgcInclusions:
    case kLgcExclusions:
    case 15:
    case kLgcOccurrences: return sizeof(uint16_t);
    case kLgcElements: return sizeof(LgcElementRecord);
    case kLgcContentTokens: return sizeof(ContentToken);
    case kLgcAttributes: return sizeof(LgcAttributeRecord);
    case kLgcEntities: return sizeof(LgcEntityRecord);
    case 13: return kSection13RecordSize;
    default: return 1;
  }
}

}  // namespace sg2prs::lgc
