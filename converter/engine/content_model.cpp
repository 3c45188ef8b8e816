#include "converter/engine/content_model.h"

#include <span>

#include "converter/engine/bit_sets.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_session.h"
#include "converter/engine/journal.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"

namespace sg2prs {

namespace {

// Runs through a model that a loop revisits no more often than this: a
// repeating all-of group of optional tokens, restarted again and again
// without a token used, would otherwise turn for ever.
constexpr int kModelStepLimit = 1024;

using engine::E;
using engine::TopEntry;

// The tokens of Stack[i]'s element; empty for an entry without a record
// (special ids lie at or past the element count: the file has no record
// for them).
std::span<const ContentToken> TokensOf(int i) { return ElementTokens(E().Stack[i].Element); }

std::uint16_t FlagsOf(int i) {
  const LgcElementRecord* record = LgcElement(E().Stack[i].Element);
  return record ? record->Flags : 0;
}

bool TokenUsed(int i, std::uint32_t k) { return IsTokenBitSet(E().Stack[i].TokenSet, k); }

// The current token of Stack[i], or {0, 0} past its tokens.
ContentToken CurrentTokenOf(int i) {
  auto tokens = TokensOf(i);
  std::uint8_t index = E().Stack[i].TokenIndex;
  return index < tokens.size() ? tokens[index] : ContentToken{};
}

bool CurrentTokenUsed(int i) { return TokenUsed(i, E().Stack[i].TokenIndex); }

// Moves the top's token index as a model advances: to the next token, or in
// an all-of group to the next unused one, wrapping round to the first. False
// when a group that is no all-of group has no token left to move to.
bool MoveTokenIndex(std::uint16_t next) {
  ConversionSession& e = E();
  OpenElementEntry& top = TopEntry();
  const std::uint16_t count = e.TopRecord->TokenCount;
  if (e.TopRecord->Flags & kModelAllOf) {
    std::uint16_t position = next != 0 ? next : NextUnusedToken(top.TokenSet, 0, count);
    SetTopTokenIndex(std::uint8_t(position != 0 ? position - 1 : 0));
    return true;
  }
  if (top.TokenIndex + 1 >= count) return false;
  SetTopTokenIndex(std::uint8_t(top.TokenIndex + 1));
  return true;
}

std::uint16_t NextUnusedAfterTop() {
  ConversionSession& e = E();
  if (!(e.TopRecord->Flags & kModelAllOf)) return 0;
  return NextUnusedToken(TopEntry().TokenSet, std::uint16_t(TopEntry().TokenIndex + 1), e.TopRecord->TokenCount);
}

bool TopHasTokens() { return !IsSpecialElementId(TopEntry().Element) && E().TopRecord->TokenCount != 0; }

// Marks the top element's token in the entry below used, from above it.
void MarkTokenBelow() {
  ConversionSession& e = E();
  --e.Depth;
  JournalDepthDown();
  MarkCurrentTokenSeen();
  ++e.Depth;
  JournalDepthUp();
}

}  // namespace

bool ParentTokenUsed() {
  ConversionSession& e = E();
  if (e.Depth <= 0 || (TopEntry().Flags & kEntryOpenedInAny)) return false;
  return CurrentTokenUsed(e.Depth - 1);
}

void SetTopTokenIndex(std::uint8_t index) {
  OpenElementEntry& top = TopEntry();
  std::uint8_t old = top.TokenIndex;
  top.TokenIndex = index;
  ReloadTopElementRecord();
  JournalTokenIndexChange(old, index);
}

std::uint32_t ElementRestarts() { return Engine.Restarts; }
bool ElementRestartedSince(std::uint32_t count, int depth) {
  return Engine.Restarts != count && Engine.LastRestartDepth == depth;
}

void JournalNoOpStart() {
  ConversionSession& e = E();
  e.StateBits |= kStateNoOp;
  JournalElementStart();
  e.StateBits &= ~kStateNoOp;
}

void JournalNoOpEnd() {
  ConversionSession& e = E();
  e.StateBits |= kStateNoOp;
  JournalElementPop();
  e.StateBits &= ~kStateNoOp;
}

void MarkMappedTop() {
  std::uint16_t element = TopEntry().Element;
  if (element > kAnyElement && element < LgcElementCount()) E().JournalMark = GetJournalPosition();
}

void MarkRealTop() {
  if (IsRealElementId(TopEntry().Element)) E().JournalMark = GetJournalPosition();
}

std::int16_t FindOpenElementLevels(std::uint16_t id) {
  ConversionSession& e = E();
  if (id == kDocumentElement) {
    // Every element above the document level, each closed with the groups
    // above it.
    if (e.Depth <= 0) return -1;
    int levels = 0;
    for (int i = 1; i <= e.Depth; ++i)
      if (!IsInternalElement(e.Stack[i].Element)) ++levels;
    return std::int16_t(levels - 1);
  }
  for (int i = e.Depth; i >= 1; --i) {
    if (e.Stack[i].Element != id) continue;
    int internal = 0;
    for (int j = i + 1; j <= e.Depth; ++j)
      if (IsInternalElement(e.Stack[j].Element)) ++internal;
    return std::int16_t(e.Depth - i - internal);
  }
  return -1;
}

void CloseElementByEndTag(std::uint16_t id) {
  ConversionSession& e = E();
  e.StateBits &= kStateOverflow;
  if (IsUnmappedElementId(id) && id < 32761) {
    JournalNoOpEnd();
    return;
  }
  std::int16_t n = FindOpenElementLevels(id);
  if (n < 0) {
    JournalNoOpEnd();
    return;
  }
  e.ImpliedCount = std::int16_t(n - 1);
  for (int i = 0; i <= n; ++i) {
    CloseTopElement();
    --e.ImpliedCount;
  }
  MarkMappedTop();
}

void CloseTopElement() {
  ConversionSession& e = E();
  if (e.Depth <= 0) return;
  const std::uint8_t lowBits = std::uint8_t(e.StateBits);
  TopEntry().Flags |= lowBits;

  const std::uint16_t element = TopEntry().Element;
  if (IsSpecialElementId(element) || element == kAnyElement) {
    PopOpenElement();
    if (TopEntry().Element == kAnyElement || IsPseudoElementId(element)) MarkCurrentTokenSeen();
    SyncLevelAfterPop();
    JournalElementPop();
    return;
  }

  bool unfinished = false;
  if (e.TopRecord->Flags & (kModelMixed | kModelElementContent)) unfinished = RunModelToEnd(e.Stack[e.Level].State);

  if (!unfinished && (e.StateBits & kStateCloseEmpty)) {
    // An element without a content model, opened by the tag being handled.
    e.StateBits &= ~kStateCloseEmpty;
    PopOpenElement();
    SyncLevelAfterPop();
    if (e.Stack[e.Depth + 1].Flags & kEntryOpenedInAny) {
      JournalElementPop();
      return;
    }
    if (e.Stack[e.Level].State != kStateMatched) JournalElementPop();
    JournalStateSnapshot();
    AdvanceContentModel(e.Stack[e.Level].State);
    JournalStateSnapshot();
    return;
  }

  while (IsInternalElement(TopEntry().Element)) {
    PopOpenElement();
    if (AnyTokenBitSet(e.Stack[e.Depth + 1].TokenSet)) MarkCurrentTokenSeen();
    JournalElementPop();
    // The pop has loaded the new top; its flags are no part of the load.
    TopEntry().Flags |= std::uint8_t(e.StateBits);
  }
  if (e.Depth <= 0) return;
  PopOpenElement();
  SyncLevelAfterPop();
  SaveTopTokenIndex();

  if (e.Stack[e.Depth + 1].Flags & kEntryOpenedInAny) {
    // Opened outside the enclosing model: that model does not advance.
    JournalElementPop();
    return;
  }
  if (e.Stack[e.Level].State != kStateMatched) JournalElementPop();
  JournalStateSnapshot();
  AdvanceContentModel(e.Stack[e.Level].State);
  JournalStateSnapshot();
}

// Both look at the token's bit before the element's tokens: where the bit
// already is as wanted nothing changes, whatever the tokens say, so the
// tokens are looked up only where the bit would change. A bit outside the
// set reads as clear and does not change, but its change is journaled.
void MarkCurrentTokenSeen() {
  ConversionSession& e = E();
  OpenElementEntry& entry = e.Stack[e.Depth];
  const std::uint32_t k = entry.TokenIndex;
  std::uint8_t* byte = TokenBitByte(entry.TokenSet, k);
  const std::uint8_t mask = TokenBitMask(k);
  if (byte && (*byte & mask)) return;
  if (k >= TokensOf(e.Depth).size()) return;
  if (byte) *byte = std::uint8_t(*byte | mask);
  JournalTokenBitSet(entry.TokenIndex);
}

void UnmarkCurrentToken() {
  ConversionSession& e = E();
  OpenElementEntry& entry = e.Stack[e.Depth];
  const std::uint32_t k = entry.TokenIndex;
  std::uint8_t* byte = TokenBitByte(entry.TokenSet, k);
  const std::uint8_t mask = TokenBitMask(k);
  if (!byte || !(*byte & mask)) return;
  if (k >= TokensOf(e.Depth).size()) return;
  *byte = std::uint8_t(*byte & ~mask);
  JournalTokenBitCleared(entry.TokenIndex);
}

void ClearTopTokenSet() {
  JournalTokenSetCleared(TopEntry().TokenSet);
  ClearTokenSet(TopEntry().TokenSet);
}

void AdvanceContentModel(std::uint8_t& state) {
  ConversionSession& e = E();
  const std::uint8_t entered = state;
  if (entered == kStateMatched) {
    MarkCurrentTokenSeen();
    state = kStateAdvancing;
    JournalElementPop();
    if (e.CurrentToken.TokenFlags & kTokenRepeats) return;
  }
  // An element without tokens (ANY, EMPTY, the any element) has no model
  // to move through.
  if (!TopHasTokens()) return;
  state = FinishGroup(1, 1);
  if (state != kStateAdvancing) return;

  for (int step = 0; step < kModelStepLimit; ++step) {
    const std::uint16_t next = NextUnusedAfterTop();
    OpenElementEntry& top = TopEntry();
    if (!TokenOptional(e.CurrentToken) && !CurrentTokenUsed(e.Depth) && (e.TopRecord->Flags & kModelSequence)) {
      state = kStateBlocked;
      return;
    }
    if (!MoveTokenIndex(next)) {
      state = kStateBlocked;
      return;
    }
    if (!(e.TopRecord->Flags & kModelAllOf) || top.SavedIndex != top.TokenIndex || entered == kStateMatched) {
      if (TokenUsed(e.Depth, top.SavedIndex)) SaveTopTokenIndex();
      return;
    }
    // An all-of group that came back round to where this walk began.
    const int depth = e.Depth;
    const std::uint8_t r = FinishGroup(0, 1);
    if (e.Depth == depth) {
      state = r == kStateComplete ? kStateComplete : r == kStateMatched ? kStateAdvancing : kStateBlocked;
      return;
    }
    state = r;
    if (state != kStateAdvancing) return;
  }
  state = kStateBlocked;
}

std::uint8_t FinishGroup(std::uint8_t full, std::uint8_t mayRestart) {
  ConversionSession& e = E();
  std::uint8_t result = 0;
  for (;;) {
    OpenElementEntry& top = TopEntry();
    const std::uint16_t flags = e.TopRecord->Flags;
    const int last = int(e.TopRecord->TokenCount) - 1;
    const bool internal = IsInternalElement(top.Element);
    // The top's set, looked up once for the tests of this round.
    const std::uint8_t* bits = TokenSetBytes(top.TokenSet);
    if (!AnyBitSetIn(bits, top.TokenSet)) {
      const bool mayPass = top.TokenIndex != last && (!(flags & kModelSequence) || TokenOptional(e.CurrentToken));
      if (!mayPass) {
        if (!internal) return (!(flags & kModelMayBeEmpty) && !ParentTokenUsed()) ? kStateBlocked : kStateComplete;
        // An empty nested group: leave it and look at its parent.
        PopOpenElement();
        JournalElementPop();
        continue;
      }
    }
    bool complete = false;
    const bool used = IsBitSetIn(bits, top.TokenSet, top.TokenIndex);
    if (flags & kModelChoice)
      complete = used;
    else if (flags & kModelSequence)
      complete = top.TokenIndex == last && (used || TokenOptional(e.CurrentToken));
    else if (flags & kModelAllOf)
      complete = !HasUnusedToken(e.Depth, 0, full);
    if (!complete) return kStateAdvancing;

    if (!internal) {
      if (top.Element != kAnyElement && e.Depth != 0 && !(top.Flags & kEntryOpenedInAny)) MarkTokenBelow();
      if (mayRestart == 1 && (flags & kModelRepeats)) {
        ++Engine.Restarts;
        Engine.LastRestartDepth = e.Depth;
        ClearTopTokenSet();
        SetLevelState(kStateFresh);
        SetTopTokenIndex(0);
        SaveTopTokenIndex();
        return kStateMatched;
      }
      return kStateComplete;
    }
    // A complete nested group: leave it, its token in the parent used.
    PopOpenElement();
    MarkCurrentTokenSeen();
    JournalElementPop();
    if (mayRestart == 1) {
      if (e.CurrentToken.TokenFlags & kTokenRepeats) result = kStateMatched;
      full = 1;
    }
    if (e.TopRecord->Flags & kModelAllOf) SaveTopTokenIndex();
    if (result == kStateMatched) return result;
  }
}

// What AdvanceContentModel(state) does here, with state "advancing": the
// group is complete (FinishGroup: a choice whose current token is used), so
// it is popped, its token in the parent is marked used and, as that token
// repeats, the parent's state becomes "matched"; the walk's next step then
// sees that token, a nested group, and opens the group again in the slot it
// left, as a fresh entry: cleared token set at the same place (the set goes
// behind the parent's, as before), token and saved index 0, state 0, flags
// from StateBits, this tag's number. The parent must be no all-of group
// (whose pop saves its index) and the group must own no occurrence set.
//
// The state this leaves is that state, the popped entry also in
// LastClosedEntry. The records are what a rewind needs to give the group
// back as it stood before: its token set (a cleared-set record), token and
// saved index, and, from the parent's level, the parent's token bit and the
// group's element, flags and tag number, in an order whose undoing restores
// just what the pop's and the open's records restore (the identity record,
// undone first, empties the slot's sets, and the set record undone after it
// places the token set again), and the state snapshot of the pop. No journal
// mark is taken within a walk, so no rewind stops between these records.
bool RestartGroupInPlace(std::uint8_t& state) {
  ConversionSession& e = E();
  const int depth = e.Depth;
  // The state is the parent's level's, never the group's own.
  if (depth < 1 || depth >= kStackEntries || e.Level >= depth || state != kStateAdvancing) return false;
  OpenElementEntry& group = e.Stack[depth];
  if (!IsInternalElement(group.Element) || !(e.TopRecord->Flags & kModelChoice) || e.TopRecord->TokenCount == 0 ||
      !CurrentTokenUsed(depth))
    return false;
  const OpenElementEntry& parent = e.Stack[depth - 1];
  const LgcElementRecord* parentRecord = IsSpecialElementId(parent.Element) ? nullptr : LgcElement(parent.Element);
  if (!parentRecord || (parentRecord->Flags & kModelAllOf)) return false;
  const auto parentTokens = ElementTokens(parent.Element);
  if (parent.TokenIndex >= parentRecord->TokenCount || parent.TokenIndex >= parentTokens.size()) return false;
  const ContentToken token = parentTokens[parent.TokenIndex];
  if (token.Element != group.Element || !(token.TokenFlags & kTokenRepeats)) return false;
  const LgcElementRecord* record = LgcElement(group.Element);
  if (!record || record->OccurrenceCount != 0 || group.OccurrenceSet.Size != 0) return false;
  BitSetHandle place;
  if (!FindBitSetPlace(BitSetFamily::Token, depth, (record->TokenCount + 7u) / 8, place) ||
      place.Pool != group.TokenSet.Pool || place.Offset != group.TokenSet.Offset || place.Size != group.TokenSet.Size ||
      !TokenSetBytes(group.TokenSet))
    return false;

  JournalStateSnapshot();
  ClearTopTokenSet();
  // Nothing below reads the loaded record before the load at the end.
  JournalTokenIndexChange(group.TokenIndex, 0);
  group.TokenIndex = 0;
  JournalSavedIndexChange(group.SavedIndex, 0);
  group.SavedIndex = 0;
  --e.Depth;
  JournalDepthDown();
  MarkCurrentTokenSeen();
  JournalEntryIdentity();
  ++e.Depth;
  JournalDepthUp();
  Engine.LastClosedEntry = {group.Element, group.TagNumber, group.Flags};
  group.Flags = std::uint8_t(e.StateBits);
  group.TagNumber = e.TagCount;
  MarkChangedDepth(e, depth);
  group.State = 0;
  LoadTopElementRecord();
  state = kStateMatched;
  return true;
}

bool RunModelToEnd(std::uint8_t& state) {
  ConversionSession& e = E();
  SaveTopTokenIndex();
  if (!IsInternalElement(TopEntry().Element) && AllTokenBitsClear(TopEntry().TokenSet)) {
    if (ParentTokenUsed()) return false;
    return !(e.TopRecord->Flags & kModelMayBeEmpty);
  }
  JournalStateSnapshot();
  if (state == kStateBlocked) return true;
  if (state == kStateComplete) return false;
  for (int step = 0; step < kModelStepLimit; ++step) {
    state = FinishGroup(0, 0);
    JournalStateSnapshot();
    if (state == kStateComplete) return false;
    if (IsInternalElement(TopEntry().Element) && AllTokenBitsClear(TopEntry().TokenSet)) {
      if (CurrentTokenUsed(e.Depth - 1)) return false;
      return !TokenOptional(CurrentTokenOf(e.Depth - 1));
    }
    if (state == kStateBlocked) return true;
    if (TokenContextuallyRequired(e.Depth)) return true;
    const std::uint16_t next = NextUnusedAfterTop();
    SetLevelState(kStateAdvancing);
    if (!MoveTokenIndex(next)) {
      SetLevelState(kStateBlocked);
      return true;
    }
  }
  SetLevelState(kStateBlocked);
  return true;
}

bool TokenContextuallyRequired(int i) {
  if (i < 0) return false;
  if (TokenOptional(CurrentTokenOf(i)) || CurrentTokenUsed(i)) return false;
  if (TokensOf(i).empty()) return false;
  if (AnyTokenBitSet(E().Stack[i].TokenSet)) return true;
  return GroupContextuallyRequired(i);
}

bool GroupContextuallyRequired(int i) {
  if (i <= 0) return true;
  if (IsInternalElement(E().Stack[i].Element)) return TokenContextuallyRequired(i - 1);
  return !CurrentTokenUsed(i) && !(FlagsOf(i) & kModelMayBeEmpty);
}

bool HasUnusedToken(int entry, std::uint16_t skip, std::uint8_t any) {
  auto tokens = TokensOf(entry);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (k + 1 == skip || TokenUsed(entry, std::uint32_t(k))) continue;
    if (any == 1 || !TokenOptional(tokens[k])) return true;
  }
  return false;
}

std::uint16_t NextUnusedToken(const BitSetHandle& set, std::uint16_t from, std::uint16_t count) {
  for (std::uint16_t k = from; k < count; ++k)
    if (IsTokenBitClear(set, k)) return std::uint16_t(k + 1);
  return 0;
}

}  // namespace sg2prs
