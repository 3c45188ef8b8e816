#pragma once
// The start-tag loop and its content-model decisions.

#include <cstdint>

namespace sg2prs {

// What the content-model decision hands to ApplyStartDecision.
enum StartDecision : std::uint8_t {
  kDecideFailed = 1,     // opening a nested group failed: the tag ends
  kDecideImply = 2,      // imply PendingToken, then decide again
  kDecideWrap = 3,       // not allowed and nothing can close: wrap in the any element
  kDecideOpen = 4,       // open the element
  kDecideExcluded = 5,   // undo back to JournalMark, then wrap in the any element
  kDecideClose = 6,      // close the top element, then decide again
  kDecideInclusion = 7,  // undo back to JournalMark, then open inside the top
  kDecideContentB = 14,  // open the pseudo element 32766
  kDecideContentA = 15,  // open the pseudo element 32765 (data), else the element
};

// Every element event counts the start-tag loop's rounds afresh: the loop
// ends the conversion once one event takes more than its limit.
void ResetStartTagRounds();

// The start-tag loop; HandleCharacterDataEvent uses it with id 32767.
void StartTag(std::uint16_t id);
// What StartTag(32767) does where the top's current token is #PCDATA and
// the walk would match it at its first step, done at once: true, or false
// with nothing changed anywhere else.
bool OpenPcdataAtOnce();
void DecideStart(std::uint16_t id);
StartDecision DecideByContentModel(std::uint16_t id, std::uint8_t& state, std::int16_t inclusionLevel);
std::uint8_t StepStateForToken(int i);
std::uint8_t RequiredTokenState(int i);
void ApplyStartDecision(std::uint16_t id, StartDecision decision);

}  // namespace sg2prs
