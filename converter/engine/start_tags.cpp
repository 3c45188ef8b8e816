#include "converter/engine/start_tags.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "converter/engine/bit_sets.h"
#include "converter/engine/content_model.h"
#include "converter/engine/element_ids.h"
#include "converter/engine/element_stack.h"
#include "converter/engine/engine_session.h"
#include "converter/engine/journal.h"
#include "converter/engine/model_index.h"
#include "converter/lgc/lgc_queries.h"
#include "converter/lgc/lgc_views.h"
#include "converter/session/settings.h"

namespace sg2prs {

namespace {

// A model walk that a repeating group of optional tokens keeps restarting
// without a token used would otherwise turn for ever.
constexpr int kWalkStepLimit = 1024;

using engine::E;
using engine::TopEntry;

bool IsDeclaredEmpty(std::uint16_t id) {
  const LgcElementRecord* record = IsSpecialElementId(id) ? nullptr : LgcElement(id);
  return record && (record->Flags & kModelEmpty);
}

// Ends the tag being handled: the start-tag loop stops.
void EndTag() { E().StateBits &= ~(kStateDecideAgain | kStateImplied); }

// Opens `id` for the tag; a failed open ends the tag.
bool OpenForTag(std::uint16_t id) {
  if (!OpenElement(id)) {
    EndTag();
    return false;
  }
  MarkRealTop();
  return true;
}

// Undoes what this round of the tag did, back to the mark taken when the
// round began, and drops the undone records.
void UndoRound() { RewindAndDiscardJournal(E().JournalMark); }

// An element that a start tag names is not accepted by a special id or by
// the engine's own entries; the scanner sends none of these.
bool IsIgnoredStartTag(std::uint16_t id) {
  if (id == kPcdataElement) return false;
  return id == kDocumentElement || id == kAnyElement || IsInternalElement(id) || id >= LgcElementCount();
}

// The first bit set at positions `from` to `end` - 1 of a token set of
// `bitCount` bits (none past them); `end` when there is none.
std::uint32_t FirstSetBit(const std::uint8_t* bits, std::uint32_t bitCount, std::uint32_t from, std::uint32_t end) {
  const std::uint32_t stop = std::min(end, bitCount);
  for (std::uint32_t k = from; k < stop; k = (k / 8 + 1) * 8) {
    if (const unsigned rest = unsigned(bits[k / 8]) >> (k % 8); rest != 0) {
      const std::uint32_t set = k + std::uint32_t(std::countr_zero(rest));
      return set < stop ? set : end;
    }
  }
  return end;
}

// How many tokens, from the top's current one on, a walk for `id` would pass
// one at a time in a choice group with nothing changing but the token index;
// at most `limit`, 0 when the current token is not such a token.
//
// For such a token each step of DecideByContentModel does exactly this: the
// token is no nested group (nothing opens), neither the tag's element nor a
// character-content token (no decision), StepStateForToken answers
// "advancing" (the group is no sequence), so Stack[Level].State becomes
// kStateAdvancing; AdvanceContentModel's FinishGroup(1, 1) answers
// "advancing" too (the token is unused and not the last, so the group is
// neither empty at its end nor complete), and MoveTokenIndex moves the index
// up by one; SavedIndex stays, as its token is unused and no bit changes.
// Nothing else is written: no token bit, no restart count, no stack entry.
// Passing the run at once with one state record and one index record thus
// leaves the very state that the single steps leave, and a rewind over it
// restores the very state they restore; no journal mark is taken inside a
// walk, so no rewind can stop within the run.
int UnusedChoiceRun(std::uint16_t id, int limit) {
  const OpenElementEntry& top = TopEntry();
  if (IsSpecialElementId(top.Element)) return 0;
  // The tests below only read, and each answers 0 alone; the one that
  // answers it most often, a used token at the saved index, goes first.
  const std::uint8_t* bits = TokenSetBytes(top.TokenSet);
  if (IsBitSetIn(bits, top.TokenSet, top.SavedIndex)) return 0;
  const LgcElementRecord* record = LgcElement(top.Element);
  if (!record) return 0;
  // The walk reads the group's flags from TopRecord and its token from
  // CurrentToken, and the run is read from the element's record and tokens:
  // for a top that is not special the last load took that very record, and
  // the token at the top's index, and every change of the top or of its
  // index loads them again.
  assert(E().TopRecord == record);
  if ((record->Flags & (kModelChoice | kModelSequence | kModelAllOf)) != kModelChoice) return 0;
  const auto tokens = ElementTokens(top.Element);
  if (tokens.size() != record->TokenCount || top.TokenIndex >= tokens.size()) return 0;
  assert(tokens[top.TokenIndex].Element == E().CurrentToken.Element);
  // Without the group's scan (its index could not be made) no run is passed
  // at once: the walk takes the tokens one at a time, as it may always do.
  const GroupScan* scan = GroupScanOf(top.Element);
  if (!scan) return 0;
  // From the group's index, the run stops at the first token that is a
  // nested group, a character-content token or the last one (NextStop),
  // that is the tag's element (FirstAtOrAfter), that is used (FirstSetBit),
  // or after `limit` tokens.
  const std::uint32_t bitCount = bits ? std::uint32_t(top.TokenSet.Size) * 8 : 0;
  const std::uint8_t from = top.TokenIndex;
  std::uint32_t end = std::min<std::uint32_t>(scan->NextStop(from), scan->FirstAtOrAfter(id, from));
  end = std::min<std::uint32_t>(end, std::uint32_t(from) + std::uint32_t(limit));
  end = FirstSetBit(bits, bitCount, from, end);
  return int(end - from);
}

// Whether a walk from the top can be seen not to meet a token of `id`
// without walking: the top is an element whose model has no nested group
// and names no `id`. Such a walk opens no group and pops none, so it writes
// nothing above the top; whatever else it changes is journaled.
bool WalkCannotMeet(std::uint16_t id) {
  const std::uint16_t element = TopEntry().Element;
  return !IsInternalElement(element) && !IsSpecialElementId(element) && element != kAnyElement &&
         FlatModelLacks(element, id);
}

}  // namespace

void ResetStartTagRounds() { Engine.Rounds = 0; }
std::uint32_t StartTagRoundsOfLastEvent() { return Engine.Rounds; }

void StartTag(std::uint16_t id) {
  ConversionSession& e = E();
  e.JournalMark = GetJournalPosition();
  if (IsIgnoredStartTag(id)) {
    JournalNoOpStart();
    e.StateBits &= ~kStateDecideAgain;
    return;
  }
  e.StateBits &= ~(kStateWrapped | kStateNoOp | kStateCloseEmpty | kStateKeepEmpty | kStateImplied);
  e.StateBits |= kStateDecideAgain;
  Engine.TagRestarts = ElementRestarts();
  while (e.StateBits & kStateDecideAgain) {
    if (++Engine.Rounds > Settings.StartTagRoundLimit) {
      e.StateBits = (e.StateBits & ~kStateDecideAgain) | kStateRunaway;
      return;
    }
    if ((e.StateBits & kStateImplied) && (e.StateBits & kStateCloseEmpty)) {
      e.StateBits &= ~kStateImplied;
      CloseTopElement();
      e.StateBits &= ~kStateCloseEmpty;
      MarkMappedTop();
    } else if (e.ImpliedCount > 0) {
      --e.ImpliedCount;
      CloseTopElement();
      MarkMappedTop();
    } else {
      if (e.StateBits & kStateKeepEmpty)
        e.StateBits |= kStateCloseEmpty;
      else
        e.StateBits &= ~kStateCloseEmpty;
      DecideStart(id);
    }
    if (e.StateBits & kStateCloseEmpty) {
      // An EMPTY element closes right after it opens.
      e.StateBits &= ~kStateImplied;
      CloseTopElement();
      MarkMappedTop();
    }
  }
}

// The start-tag loop for data, where it takes one round: the round decides
// at once, the top being an element whose current token is #PCDATA, or a
// nested group whose first token is, and whose state lets the walk start
// (neither blocked nor complete). Nothing closes before the decision (the
// top is neither a pseudo element nor the any element, and no end tag's
// closes are pending), the walk's first step enters the groups and matches
// the token, and the decision opens the pseudo element; the depth limit
// refuses none of the opens. The changes and records are the loop's, in its
// order: the mark, the state bits, the saved index and the state snapshot,
// each group's open (whose failure ends the tag, as decision 1 does), the
// state "matched", the token's bit cleared, the open.
bool OpenPcdataAtOnce() {
  ConversionSession& e = E();
  if (!Settings.PcdataOpensAtOnce || e.Depth < 0 || e.Level > e.Depth || e.ImpliedCount > 0 ||
      Settings.StartTagRoundLimit == 0)
    return false;
  const std::uint16_t top = TopEntry().Element;
  if (IsSpecialElementId(top) || top == kAnyElement || (e.TopRecord->Flags & kModelAny)) return false;
  const std::uint8_t state = e.Stack[e.Level].State;
  if (state == kStateBlocked || state == kStateComplete) return false;
  int opens = 1;
  for (ContentToken token = e.CurrentToken; token.Element != kPcdataElement; ++opens) {
    if (!IsInternalElement(token.Element)) return false;
    const auto tokens = ElementTokens(token.Element);
    token = tokens.empty() ? ContentToken{} : tokens[0];
  }
  if (e.Depth + opens > kMaxDepth) return false;

  Engine.Rounds = 1;
  e.JournalMark = GetJournalPosition();
  e.StateBits &= ~(kStateWrapped | kStateNoOp | kStateCloseEmpty | kStateKeepEmpty | kStateImplied | kStateDecideAgain);
  Engine.TagRestarts = ElementRestarts();
  SetOwnRewindReach(false);
  SaveTopTokenIndex();
  JournalStateSnapshot();
  while (IsInternalElement(e.CurrentToken.Element)) {
    if (!OpenElement(e.CurrentToken.Element)) return true;
    SaveTopTokenIndex();
  }
  // Each group opened with its first token current, the one the test above
  // followed to #PCDATA.
  assert(e.CurrentToken.Element == kPcdataElement);
  SetLevelState(kStateMatched);
  UnmarkCurrentToken();
  OpenElement(kPcdataElement);
  return true;
}

void DecideStart(std::uint16_t id) {
  ConversionSession& e = E();
  e.StateBits &= ~kStateWrapped;
  if (id != kPcdataElement && InDeclaredCharacterContent()) {
    // Inside declared character content a start tag is not markup.
    JournalNoOpStart();
    e.StateBits &= ~kStateDecideAgain;
    return;
  }
  // Pseudo elements and an any wrapper end before a new element is placed.
  while (e.Depth > 0 && (IsSpecialElementId(TopEntry().Element) || TopEntry().Element == kAnyElement))
    CloseTopElement();
  MarkMappedTop();

  std::int16_t inclusionLevel = IsSpecialElementId(id) ? 0 : FindInclusionLevel(id);
  if (IsDeclaredEmpty(id)) e.StateBits |= kStateCloseEmpty;
  // Only an included or excluded element's decision undoes the round's
  // walk, back to the mark just taken: records before it, and every record
  // of a round that places no such element, lie beyond the engine's own
  // rewinds.
  SetOwnRewindReach(inclusionLevel != 0);

  const StartDecision decision =
      (e.TopRecord->Flags & kModelAny) ? kDecideOpen : DecideByContentModel(id, e.Stack[e.Level].State, inclusionLevel);
  ApplyStartDecision(id, decision);
}

StartDecision DecideByContentModel(std::uint16_t id, std::uint8_t& state, std::int16_t inclusionLevel) {
  ConversionSession& e = E();
  // An outer inclusion wins over an inner exclusion in FindInclusionLevel;
  // such an element is decided as an ordinary one.
  const bool included = inclusionLevel >= 1 && !IsExcludedByOpenElement(id);
  // An excluded element is one the model does not accept: what can end is
  // closed for it, and it is wrapped only where nothing can close.
  const bool excluded = inclusionLevel < 0;
  // An inclusion that the walk cannot place (a model without nested groups
  // that names no such token) is undone back to where the walk began, so
  // the walk is left out. What the walk would change is only what that undo
  // takes back, and the count of restarts, which a start decision reads only
  // against its value when its own tag began.
  if (included && Settings.InclusionsPassUnwalked && WalkCannotMeet(id)) return kDecideInclusion;

  SaveTopTokenIndex();
  JournalStateSnapshot();
  for (int step = 0; step < kWalkStepLimit && state != kStateBlocked && state != kStateComplete; ++step) {
    while (IsInternalElement(e.CurrentToken.Element)) {
      if (!OpenElement(e.CurrentToken.Element)) return kDecideFailed;
      SaveTopTokenIndex();
    }
    if (e.CurrentToken.Element == id && !excluded) {
      SetLevelState(kStateMatched);
      return kDecideOpen;
    }
    if (const int run = Settings.PassChoiceRunsAtOnce ? UnusedChoiceRun(id, kWalkStepLimit - step) : 0; run > 0) {
      // The steps over a run of tokens that cannot match, taken at once.
      SetLevelState(kStateAdvancing);
      SetTopTokenIndex(std::uint8_t(TopEntry().TokenIndex + run));
      step += run - 1;
      continue;
    }
    SetLevelState(StepStateForToken(e.Depth));
    if (e.CurrentToken.Element == kCharacterContentB && id == kPcdataElement) {
      state = kStateMatched;
      return kDecideContentB;
    }
    if (e.CurrentToken.Element == kCharacterContentA && id == kPcdataElement) {
      SetLevelState(kStateMatched);
      return kDecideContentA;
    }
    if (state == kStateRequired) {
      if (excluded) {
        SetLevelState(kStateExcluded);
        SetTopTokenIndex(TopEntry().SavedIndex);
        return kDecideExcluded;
      }
      if (included) return kDecideInclusion;
      // An element that was complete and started its model again fills its
      // parent's token, or fills none (inside the any element, an ANY
      // element or outside its parent's model), where its restart in this
      // tag shows it instead: it ends rather than be implied into anew.
      if (e.Depth != 0 && (ParentTokenUsed() || ElementRestartedSince(Engine.TagRestarts, e.Level)) &&
          AllTokenBitsClear(TopEntry().TokenSet)) {
        state = kStateComplete;
        return kDecideClose;
      }
      SetLevelState(kStateMatched);
      e.PendingToken = e.CurrentToken.Element;
      return kDecideImply;
    }
    // Only while the walk goes on: the next step is the one that would open
    // the group again.
    if (Settings.RestartGroupsInPlace && step + 1 < kWalkStepLimit && RestartGroupInPlace(state)) continue;
    AdvanceContentModel(state);
  }
  if (state != kStateBlocked && state != kStateComplete) SetLevelState(kStateBlocked);
  if (included) return kDecideInclusion;
  if (excluded && state == kStateBlocked) {
    SetLevelState(kStateExcluded);
    SetTopTokenIndex(TopEntry().SavedIndex);
    return kDecideExcluded;
  }
  JournalStateSnapshot();
  // Blocked, the tag is wrapped where it stands; complete, the top closes.
  // The walk's opens and pops of groups leave Level alone, so `state` is
  // still Stack[Level]'s, which a walk out of steps has set blocked above.
  assert(state == kStateBlocked || state == kStateComplete);
  return state == kStateComplete ? kDecideClose : kDecideWrap;
}

std::uint8_t StepStateForToken(int i) {
  ConversionSession& e = E();
  const OpenElementEntry& entry = e.Stack[i];
  const LgcElementRecord* record = LgcElement(entry.Element);
  const std::uint16_t flags = record ? record->Flags : 0;
  // The three tests only read; the cheapest goes first.
  if (!(flags & kModelSequence) || !TokenContextuallyRequired(i) ||
      (AllTokenBitsClear(entry.TokenSet) && RequiredTokenState(i) != kStateRequired))
    return kStateAdvancing;
  return kStateRequired;
}

std::uint8_t RequiredTokenState(int i) {
  ConversionSession& e = E();
  const OpenElementEntry& entry = e.Stack[i];
  if (IsInternalElement(entry.Element)) return StepStateForToken(i - 1);
  auto tokens = ElementTokens(entry.Element);
  if (entry.TokenIndex >= tokens.size()) return kStateAdvancing;
  return TokenOptional(tokens[entry.TokenIndex]) ? kStateAdvancing : kStateRequired;
}

void ApplyStartDecision(std::uint16_t id, StartDecision decision) {
  ConversionSession& e = E();
  // The document level is never closed.
  if (decision == kDecideClose && e.Depth == 0) decision = kDecideWrap;
  // Past the decision, and past the undo of decisions 5 and 7, no rewind of
  // the engine's own comes in this round, and the next round takes a new
  // mark before its walk.
  if (decision != kDecideExcluded && decision != kDecideInclusion) SetOwnRewindReach(false);
  if (decision == kDecideExcluded) {
    UndoRound();
    SetOwnRewindReach(false);
    e.StateBits |= kStateWrapped;
    if (!OpenElement(kAnyElement)) {
      EndTag();
      return;
    }
    decision = kDecideOpen;
  }

  switch (decision) {
    case kDecideImply: {
      e.StateBits |= kStateDecideAgain | kStateImplied;
      if (e.StateBits & kStateCloseEmpty)
        e.StateBits |= kStateKeepEmpty;
      else
        e.StateBits &= ~kStateKeepEmpty;
      if (IsDeclaredEmpty(e.PendingToken))
        e.StateBits |= kStateCloseEmpty;
      else
        e.StateBits &= ~kStateCloseEmpty;
      UnmarkCurrentToken();
      OpenForTag(e.PendingToken);
      return;
    }
    case kDecideWrap: {
      EndTag();
      if (!(e.TopRecord->Flags & kModelChoice)) {
        SetTopTokenIndex(TopEntry().SavedIndex);
        if (!(e.Level == 0 && e.Stack[0].State == kStateComplete)) SetLevelState(kStateFresh);
      } else {
        ClearTopTokenSet();
        SetTopTokenIndex(0);
        SetLevelState(kStateFresh);
      }
      if (!OpenElement(kAnyElement)) {
        EndTag();
        return;
      }
      OpenForTag(id);
      return;
    }
    case kDecideOpen:
    case kDecideContentB:
    case kDecideContentA: {
      std::uint16_t element = decision == kDecideContentB                           ? kCharacterContentB
                              : decision == kDecideContentA && id == kPcdataElement ? kCharacterContentA
                                                                                    : id;
      EndTag();
      UnmarkCurrentToken();
      OpenForTag(element);
      return;
    }
    case kDecideInclusion: {
      // The round's walk is undone; the element stands outside the model
      // of the element it opens in.
      UndoRound();
      SetOwnRewindReach(false);
      e.StateBits |= kStateWrapped;
      EndTag();
      OpenForTag(id);
      return;
    }
    case kDecideClose: {
      e.StateBits |= kStateDecideAgain;
      e.StateBits &= ~kStateImplied;
      if (e.StateBits & kStateCloseEmpty) {
        e.StateBits |= kStateKeepEmpty;
        e.StateBits &= ~kStateCloseEmpty;
      } else {
        e.StateBits &= ~kStateKeepEmpty;
      }
      CloseTopElement();
      MarkMappedTop();
      return;
    }
    default: EndTag(); return;
  }
}

}  // namespace sg2prs
