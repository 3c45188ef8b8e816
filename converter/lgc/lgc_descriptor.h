// The loaded LGC file: the compiled DTD of a conversion. The loader fills it
// once; the other stages read it directly or through the loader's queries.
#pragma once

#include <cstdint>

namespace sg2prs {

inline constexpr int kLgcSectionCount = 28;

// One section of the file: its records (or bytes, for the byte sections) and
// their number. Data is null for an empty section.
struct LgcSection {
  void* Data;
  std::uint16_t Count;
};

// LGC section numbers that more than the loader reads.
enum LgcSectionNumber : int {
  kLgcElements = 2,
  kLgcElementNames = 3,
  kLgcContentTokens = 4,
  kLgcInclusions = 5,
  kLgcExclusions = 6,
  kLgcAttributes = 7,
  kLgcAttributeNames = 8,
  kLgcAttributeTexts = 9,
  kLgcEntities = 10,
  kLgcEntityNames = 11,
  kLgcEntityTexts = 12,
  kLgcOccurrences = 22,
};

struct LgcElementRecord {
  std::uint16_t NameOffset;
  std::uint16_t Flags;  // 0x0800 declared EMPTY; 0x8000 element content
  std::uint8_t TokenCount;
  std::uint8_t InclusionCount;
  std::uint8_t ExclusionCount;
  std::uint8_t AttributeCount;
  std::uint16_t FirstToken;
  std::uint16_t FirstInclusion;
  std::uint16_t FirstExclusion;
  std::uint16_t FirstAttribute;
  std::uint8_t AuxFlags;
  std::uint16_t WorkSlot;
  std::uint16_t OccurrenceCount;
  std::uint16_t FirstOccurrence;
};

struct LgcAttributeRecord {
  std::uint16_t NameOffset;
  std::uint8_t DeclaredKind;
  std::uint16_t ValuesOffset;
  std::uint8_t DefaultKind;  // 2: the attribute keeps the value last specified
  std::uint16_t DefaultOffset;
};

struct LgcEntityRecord {
  std::uint16_t NameOffset;
  std::uint8_t Kind;
  std::uint16_t TextOffset;
};

struct ContentToken {
  std::uint8_t TokenFlags;
  std::uint8_t Zero;
  std::uint16_t Element;
};

// The element engine's 32-bit form of a content token: the element id in the
// high 16 bits, the token flags in the low byte.
constexpr std::uint32_t ContentTokenWord(ContentToken token) {
  return std::uint32_t(token.TokenFlags) | std::uint32_t(token.Element) << 16;
}

inline constexpr std::uint16_t kFeatureShortTag = 0x08;

struct LgcNameIndex;

struct LgcDescriptor {
  std::uint16_t Version;     // major * 256 + minor
  std::uint16_t ModelFlags;  // table models offered by the file
  std::uint16_t Features;
  void* WorkArea;
  std::uint16_t WorkAreaSize;
  std::uint16_t DefaultElement;
  std::uint16_t FirstRealElement;
  // The records that the sections of elements and of content tokens hold:
  // each section's count, 0 while it holds none. The loader sets them with
  // their sections. The engine asks them of nearly every id and token it
  // meets, and a field is read in one load, a section's pointer and count in
  // two after the pointer.
  std::uint16_t ElementCount;
  std::uint16_t ContentTokenCount;
  std::uint16_t CharClasses[256];
  LgcSection Sections[kLgcSectionCount];
  // The real elements by folded name, built at load (lgc_name_index.h);
  // null in a descriptor made by hand, whose lookups scan the names.
  LgcNameIndex* ElementNameIndex;
};

// The descriptor of the running conversion and its section table, the LGC
// stage's process-wide state; null outside a conversion.
extern LgcDescriptor* Lgc;
extern LgcSection* LgcSections;

// Both null: the LGC stage's start state (the descriptor goes with the heap).
void ResetLgcState();

}  // namespace sg2prs
