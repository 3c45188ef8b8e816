#include "converter/lgc/lgc_validate.h"

#include <vector>

#include "converter/lgc/lgc_format.h"

namespace sg2prs::lgc {
namespace {

template <class T>
const T* Records(const LgcDescriptor& d, int number) {
  return static_cast<const T*>(d.Sections[number].Data);
}

uint32_t CountOf(const LgcDescriptor& d, int number) { return d.Sections[number].Count; }

// A text section that is not empty ends with a NUL, so that every text in it
// is terminated.
bool TextsTerminated(const LgcDescriptor& d, int number) {
  const uint32_t n = CountOf(d, number);
  return n == 0 || Records<uint8_t>(d, number)[n - 1] == 0;
}

// A range of `count` entries from `first`: an empty range is never read.
bool RangeFits(uint32_t first, uint32_t count, const LgcDescriptor& d, int number) {
  return count == 0 || first + count <= CountOf(d, number);
}

bool IdsBelow(const LgcDescriptor& d, int number, uint32_t limit) {
  const uint16_t* ids = Records<uint16_t>(d, number);
  for (uint32_t i = 0; i < CountOf(d, number); ++i)
    if (ids[i] >= limit) return false;
  return true;
}

// A content token names an element of the file or one of the pseudo
// elements of character content. The any element is no element of a model:
// the engine would open it for ever where the model asks for it, and ids
// above the pseudo elements name nothing at all.
bool TokenNamesAnElement(uint32_t id, uint32_t elements) {
  if (id == kAnyElementId) return false;
  return id < elements || (id >= kFirstPseudoToken && id <= kLastPseudoToken);
}

bool ElementsValid(const LgcDescriptor& d) {
  const uint32_t elements = CountOf(d, kLgcElements);
  if (elements < 2 || elements > kMaxElementCount) return false;
  const LgcElementRecord* r = Records<LgcElementRecord>(d, kLgcElements);
  const uint16_t* occurrences = Records<uint16_t>(d, kLgcOccurrences);
  for (uint32_t id = 0; id < elements; ++id) {
    const LgcElementRecord& e = r[id];
    if (e.NameOffset >= CountOf(d, kLgcElementNames)) return false;
    if (!RangeFits(e.FirstToken, e.TokenCount, d, kLgcContentTokens) ||
        !RangeFits(e.FirstInclusion, e.InclusionCount, d, kLgcInclusions) ||
        !RangeFits(e.FirstExclusion, e.ExclusionCount, d, kLgcExclusions) ||
        !RangeFits(e.FirstAttribute, e.AttributeCount, d, kLgcAttributes) ||
        !RangeFits(e.FirstOccurrence, e.OccurrenceCount, d, kLgcOccurrences))
      return false;
    // The engine stops its backward scan of a list at the first smaller id.
    for (uint32_t k = 1; k < e.OccurrenceCount; ++k)
      if (occurrences[e.FirstOccurrence + k] < occurrences[e.FirstOccurrence + k - 1]) return false;
  }
  const ContentToken* tokens = Records<ContentToken>(d, kLgcContentTokens);
  for (uint32_t i = 0; i < CountOf(d, kLgcContentTokens); ++i)
    if (!TokenNamesAnElement(tokens[i].Element, elements)) return false;
  return IdsBelow(d, kLgcInclusions, elements) && IdsBelow(d, kLgcExclusions, elements) &&
         IdsBelow(d, kLgcOccurrences, elements);
}

bool AttributesValid(const LgcDescriptor& d) {
  const LgcAttributeRecord* a = Records<LgcAttributeRecord>(d, kLgcAttributes);
  const uint32_t texts = CountOf(d, kLgcAttributeTexts);
  for (uint32_t i = 0; i < CountOf(d, kLgcAttributes); ++i) {
    if (a[i].NameOffset >= CountOf(d, kLgcAttributeNames)) return false;
    if (a[i].DeclaredKind == 0 && a[i].ValuesOffset >= texts) return false;
    if (a[i].DefaultKind == 0 && a[i].DefaultOffset >= texts) return false;
  }
  return true;
}

// Entity i's text ends where entity i + 1's begins.
bool EntitiesValid(const LgcDescriptor& d) {
  const LgcEntityRecord* e = Records<LgcEntityRecord>(d, kLgcEntities);
  uint32_t previous = 0;
  for (uint32_t i = 0; i < CountOf(d, kLgcEntities); ++i) {
    if (e[i].NameOffset >= CountOf(d, kLgcEntityNames)) return false;
    if (e[i].TextOffset > CountOf(d, kLgcEntityTexts) || e[i].TextOffset < previous) return false;
    previous = e[i].TextOffset;
  }
  return true;
}

// The engine opens an internal group for each group token it enters; a group
// that leads back to itself would be reopened until the stack is full. Walks
// the internal groups depth first with an explicit stack.
bool GroupsAcyclic(const LgcDescriptor& d) {
  const uint16_t firstReal = ScanFirstRealElement(d);
  const LgcElementRecord* r = Records<LgcElementRecord>(d, kLgcElements);
  const ContentToken* tokens = Records<ContentToken>(d, kLgcContentTokens);
  auto internal = [&](uint16_t id) { return id >= kFirstPossibleRealElement && id < firstReal; };
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> state(firstReal, kUnseen);
  struct Frame {
    uint16_t group;
    uint16_t next;  // index of the next token to follow
  };
  std::vector<Frame> path;
  for (uint16_t start = kFirstPossibleRealElement; start < firstReal; ++start) {
    if (state[start] != kUnseen) continue;
    state[start] = kOnPath;
    path.push_back({start, 0});
    while (!path.empty()) {
      Frame& f = path.back();
      const LgcElementRecord& g = r[f.group];
      if (f.next == g.TokenCount) {
        state[f.group] = kDone;
        path.pop_back();
        continue;
      }
      const uint16_t target = tokens[g.FirstToken + f.next++].Element;
      if (!internal(target)) continue;
      if (state[target] == kOnPath) return false;
      if (state[target] == kUnseen) {
        state[target] = kOnPath;
        path.push_back({target, 0});
      }
    }
  }
  return true;
}

}  // namespace

bool ValidateLgcDescriptor(const LgcDescriptor& d) {
  for (int number : {kLgcElementNames, kLgcAttributeNames, kLgcAttributeTexts, kLgcEntityNames})
    if (!TextsTerminated(d, number)) return false;
  return ElementsValid(d) && AttributesValid(d) && EntitiesValid(d) && GroupsAcyclic(d);
}

uint16_t ScanFirstRealElement(const LgcDescriptor& d) {
  const uint32_t elements = CountOf(d, kLgcElements);
  const LgcElementRecord* r = Records<LgcElementRecord>(d, kLgcElements);
  const uint8_t* names = Records<uint8_t>(d, kLgcElementNames);
  uint16_t id = kFirstPossibleRealElement;
  while (id < elements) {
    const uint8_t first = names[r[id].NameOffset];
    if (first < '0' || first > '9') break;
    ++id;
  }
  return id;
}

void DeriveLgcFields(LgcDescriptor& d) {
  d.FirstRealElement = ScanFirstRealElement(d);
  d.DefaultElement = kUndeclaredElement;
  if (CountOf(d, kLgcContentTokens) != 0) {
    const uint16_t first = Records<ContentToken>(d, kLgcContentTokens)[0].Element;
    if (first >= d.FirstRealElement && first < CountOf(d, kLgcElements)) d.DefaultElement = first;
  }
}

}  // namespace sg2prs::lgc
