#include "converter/engine/model_index.h"

#include "converter/engine/engine_state.h"
#include "converter/engine/model_flags.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "converter/session/conversion_heap.h"

namespace sg2prs {

// The session's indexes, for the file they were built from.
struct ModelIndex {
  const LgcDescriptor* Descriptor;
  const void* Elements;  // the element section they were built from
  std::uint16_t ElementCount;
  std::uint16_t FirstRealElement;
  // Per element id: kInInclusions when some inclusion list names it, and
  // kInExclusions when some exclusion list does; 0 for neither. Null until
  // first asked; kNoIndex when it could not be made.
  std::uint8_t* Listed;
  // Per element id: 1 when a group in sequence has a token of it. Null
  // until first asked; kNoIndex when it could not be made.
  std::uint8_t* Sequenced;
  // Per element: its scan, null until first asked; kNoScan when it has
  // none.
  GroupScan** Groups;
  // Per nested group id: kMatchesNothing or kMatchesSomething. Null until
  // first asked; kNoIndex when it could not be made.
  std::uint8_t* Empty;
  // Per element: its model's names (FlatNames), null until first asked;
  // the table itself is made on first use, kNoNames when it could not be.
  std::uint8_t** Named;
};

class GroupScanBuilder {
 public:
  static GroupScan* Build(std::uint16_t element);
};

namespace {

std::uint8_t* const kNoIndex = reinterpret_cast<std::uint8_t*>(std::uintptr_t(1));
GroupScan* const kNoScan = reinterpret_cast<GroupScan*>(std::uintptr_t(1));

template <class T>
T* Allocate(std::size_t count) {
  return ConversionHeap ? ConversionHeap->New<T>(count) : nullptr;
}

bool Describes(const ModelIndex& index) {
  return index.Descriptor == Lgc && index.Elements == Lgc->Sections[kLgcElements].Data &&
         index.ElementCount == LgcElementCount() && index.FirstRealElement == Lgc->FirstRealElement;
}

// Makes the session's (empty) indexes for the loaded file; a session whose
// file changed builds anew. Null without the memory.
[[gnu::noinline]] ModelIndex* NewIndex(ConversionSession* e) {
  ModelIndex* index = Allocate<ModelIndex>(1);
  if (!index) return nullptr;
  index->Descriptor = Lgc;
  index->Elements = Lgc->Sections[kLgcElements].Data;
  index->ElementCount = LgcElementCount();
  index->FirstRealElement = Lgc->FirstRealElement;
  index->Groups = Allocate<GroupScan*>(index->ElementCount + 1u);
  if (!index->Groups) {
    ConversionHeap->Free(index);
    return nullptr;
  }
  e->Models = index;
  return index;
}

// The session's indexes for the loaded file, made on first use; null
// without a session, a file or the memory.
inline ModelIndex* Index() {
  ConversionSession* e = Session;
  if (!e || !Lgc) return nullptr;
  if (e->Models && Describes(*e->Models)) return e->Models;
  return NewIndex(e);
}

constexpr std::uint8_t kInInclusions = 1;
constexpr std::uint8_t kInExclusions = 2;

// Every id that the inclusion or exclusion list of an element names, as
// FindInclusionLevel and IsExcludedByOpenElement read those lists.
std::uint8_t* BuildListed(std::uint16_t count) {
  std::uint8_t* listed = Allocate<std::uint8_t>(count + 1u);
  if (!listed) return kNoIndex;
  for (std::uint16_t element = 0; element < count; ++element) {
    for (std::uint16_t id : ElementInclusions(element))
      if (id < count) listed[id] |= kInInclusions;
    for (std::uint16_t id : ElementExclusions(element))
      if (id < count) listed[id] |= kInExclusions;
  }
  return listed;
}

std::uint8_t* ListedOf(ModelIndex& index) {
  if (!index.Listed) index.Listed = BuildListed(index.ElementCount);
  return index.Listed;
}

// Every id that a token of a group in sequence names.
std::uint8_t* BuildSequenced(std::uint16_t count) {
  std::uint8_t* sequenced = Allocate<std::uint8_t>(count + 1u);
  if (!sequenced) return kNoIndex;
  for (std::uint16_t element = 0; element < count; ++element) {
    const LgcElementRecord* record = LgcElement(element);
    if (!record || !(record->Flags & kModelSequence)) continue;
    for (const ContentToken& token : ElementTokens(element))
      if (token.Element < count) sequenced[token.Element] = 1;
  }
  return sequenced;
}

// The marks of the Empty table; 0 is a group not yet reached.
constexpr std::uint8_t kReaching = 1;
constexpr std::uint8_t kMatchesSomething = 2;
constexpr std::uint8_t kMatchesNothing = 3;

// Whether `group` can match nothing, its nested groups already marked (a
// group still being reached, which only a cycle would meet, counts as one
// that matches something).
bool MatchesNothing(std::uint16_t group, const std::uint8_t* marks) {
  const LgcElementRecord* record = LgcElement(group);
  if (!record) return false;
  if (record->Flags & kModelMayBeEmpty) return true;
  const bool choice = record->Flags & kModelChoice;
  for (const ContentToken& token : ElementTokens(group)) {
    const bool optional = (token.TokenFlags & kTokenOptional) ||
                          (IsInternalElement(token.Element) && marks[token.Element] == kMatchesNothing);
    if (choice && optional) return true;
    if (!choice && !optional) return false;
  }
  return !choice;
}

// Marks every nested group, inner groups first: a walk down the nesting
// with a stack of its own, since a hostile file may nest thousands deep.
// Each group is reached once, so the stack never holds more than every
// group; the loader has refused files whose groups nest in a cycle.
std::uint8_t* BuildEmpty(std::uint16_t firstReal) {
  struct Frame {
    std::uint16_t Group;
    std::uint16_t Next;  // the next token to look at
  };
  std::uint8_t* marks = Allocate<std::uint8_t>(firstReal + 1u);
  Frame* stack = Allocate<Frame>(firstReal + 1u);
  if (!marks || !stack) {
    if (ConversionHeap) {
      ConversionHeap->Free(marks);
      ConversionHeap->Free(stack);
    }
    return kNoIndex;
  }
  for (std::uint16_t group = lgc::kFirstPossibleRealElement; group < firstReal; ++group) {
    if (marks[group] != 0) continue;
    int depth = 0;
    stack[depth] = {group, 0};
    marks[group] = kReaching;
    while (depth >= 0) {
      Frame& frame = stack[depth];
      const auto tokens = ElementTokens(frame.Group);
      if (frame.Next < tokens.size()) {
        const std::uint16_t inner = tokens[frame.Next++].Element;
        if (IsInternalElement(inner) && marks[inner] == 0) {
          marks[inner] = kReaching;
          stack[++depth] = {inner, 0};
        }
        continue;
      }
      marks[frame.Group] = MatchesNothing(frame.Group, marks) ? kMatchesNothing : kMatchesSomething;
      --depth;
    }
  }
  ConversionHeap->Free(stack);
  return marks;
}

std::uint8_t** const kNoNames = reinterpret_cast<std::uint8_t**>(std::uintptr_t(1));

// The ids that `element`'s tokens name, one bit each; kNoIndex when one of
// them is a nested group (the answer is then never read) or without the
// memory.
std::uint8_t* BuildFlatNames(std::uint16_t element, std::uint16_t count) {
  const auto tokens = ElementTokens(element);
  for (const ContentToken& token : tokens)
    if (IsInternalElement(token.Element)) return kNoIndex;
  std::uint8_t* named = Allocate<std::uint8_t>(count / 8u + 1u);
  if (!named) return kNoIndex;
  for (const ContentToken& token : tokens)
    if (token.Element < count) named[token.Element / 8] |= std::uint8_t(1u << (token.Element % 8));
  return named;
}

bool IsStopToken(std::uint16_t element) {
  return IsInternalElement(element) || element == kCharacterContentA || element == kCharacterContentB;
}

}  // namespace

bool MayBeIncludedOrExcluded(std::uint16_t id) {
  ModelIndex* index = Index();
  if (!index || id >= index->ElementCount) return true;
  const std::uint8_t* listed = ListedOf(*index);
  return listed == kNoIndex || listed[id] != 0;
}

bool MayBeExcluded(std::uint16_t id) {
  ModelIndex* index = Index();
  if (!index || id >= index->ElementCount) return true;
  const std::uint8_t* listed = ListedOf(*index);
  return listed == kNoIndex || (listed[id] & kInExclusions);
}

bool MayBeImplied(std::uint16_t id) {
  ModelIndex* index = Index();
  if (!index || id >= index->ElementCount) return true;
  if (!index->Sequenced) index->Sequenced = BuildSequenced(index->ElementCount);
  return index->Sequenced == kNoIndex || index->Sequenced[id] != 0;
}

bool GroupMatchesNothing(std::uint16_t group) {
  if (!IsInternalElement(group)) return false;
  ModelIndex* index = Index();
  if (index && !index->Empty) index->Empty = BuildEmpty(index->FirstRealElement);
  if (!index || index->Empty == kNoIndex) {
    if (Session) Session->EngineFailed = true;
    const LgcElementRecord* record = LgcElement(group);
    return record && (record->Flags & kModelMayBeEmpty);
  }
  return index->Empty[group] == kMatchesNothing;
}

GroupScan* GroupScanBuilder::Build(std::uint16_t element) {
  const auto tokens = ElementTokens(element);
  if (tokens.empty() || tokens.size() > 255) return kNoScan;
  const std::uint8_t count = std::uint8_t(tokens.size());
  std::uint16_t slots = 4;
  while (slots < 2u * count) slots = std::uint16_t(slots * 2);
  GroupScan* scan = Allocate<GroupScan>(1);
  std::uint8_t* bytes = Allocate<std::uint8_t>(std::size_t{2} * count);
  GroupScan::Slot* table = Allocate<GroupScan::Slot>(slots);
  if (!scan || !bytes || !table) {
    if (ConversionHeap) {
      ConversionHeap->Free(scan);
      ConversionHeap->Free(bytes);
      ConversionHeap->Free(table);
    }
    return kNoScan;
  }
  scan->count_ = count;
  scan->next_stop_ = bytes;
  scan->next_same_ = bytes + count;
  scan->slots_ = table;
  scan->mask_ = std::uint16_t(slots - 1);
  for (std::uint16_t s = 0; s < slots; ++s) table[s].First = GroupScan::kEmptySlot;
  // From the last token back: each slot ends up holding its element's first
  // position, each token the position of the next token of its element.
  scan->next_stop_[count - 1] = std::uint8_t(count - 1);
  for (int k = count - 1; k >= 0; --k) {
    const std::uint16_t id = tokens[k].Element;
    if (k + 1 < count) scan->next_stop_[k] = IsStopToken(id) ? std::uint8_t(k) : scan->next_stop_[k + 1];
    std::uint16_t s = id & scan->mask_;
    while (table[s].First != GroupScan::kEmptySlot && table[s].Element != id) s = (s + 1) & scan->mask_;
    scan->next_same_[k] = table[s].First == GroupScan::kEmptySlot ? count : table[s].First;
    table[s] = {id, std::uint8_t(k)};
  }
  return scan;
}

std::uint8_t GroupScan::FirstAtOrAfter(std::uint16_t id, std::uint8_t k) const {
  std::uint16_t s = id & mask_;
  while (slots_[s].First != kEmptySlot && slots_[s].Element != id) s = (s + 1) & mask_;
  if (slots_[s].First == kEmptySlot) return count_;
  std::uint8_t j = slots_[s].First;
  while (j < k) j = next_same_[j];
  return j;
}

bool FlatModelLacks(std::uint16_t element, std::uint16_t id) {
  ModelIndex* index = Index();
  if (!index || element >= index->ElementCount || id >= index->ElementCount) return false;
  if (!index->Named) {
    index->Named = Allocate<std::uint8_t*>(index->ElementCount + 1u);
    if (!index->Named) index->Named = kNoNames;
  }
  if (index->Named == kNoNames) return false;
  std::uint8_t*& named = index->Named[element];
  if (!named) named = BuildFlatNames(element, index->ElementCount);
  return named != kNoIndex && !(named[id / 8] >> (id % 8) & 1);
}

const GroupScan* GroupScanOf(std::uint16_t element) {
  ModelIndex* index = Index();
  if (!index || element >= index->ElementCount) return nullptr;
  GroupScan*& scan = index->Groups[element];
  if (!scan) scan = GroupScanBuilder::Build(element);
  return scan == kNoScan ? nullptr : scan;
}

}  // namespace sg2prs
