#pragma once
// Indexes of the loaded compiled DTD that the start-tag decision asks at
// every tag: which ids an inclusion or exclusion list names, and for a
// choice group where a walk over its tokens must stop. They are pure
// functions of the LGC file, built on first use into the session (from the
// conversion heap, freed with it) and never changed afterwards. Without the
// memory for them, or for a file they do not cover, the callers take their
// plain scans instead.

#include <cstdint>

namespace sg2prs {

// False only when no element's inclusion list and no element's exclusion
// list names `id`; true when one does, and for an id the index cannot say
// anything about.
bool MayBeIncludedOrExcluded(std::uint16_t id);
// False only when no element's exclusion list names `id`; true when one
// does, and for an id the index cannot say anything about.
bool MayBeExcluded(std::uint16_t id);

// False only when no content model can have the engine open `id` for a
// start tag or data that do not name it: no group in sequence has a token
// of `id`, and the engine implies only the current token of such a group.
// True when one does, and for an id the index cannot say anything about.
bool MayBeImplied(std::uint16_t id);

// True when `group`, a nested group, can match nothing: its record says it
// may be empty, or its tokens do (every token of a sequence or all-of group
// may be left out, or one token of a choice group may). A token that names
// such a group may be passed unused as an optional token may, whatever its
// own flags say: (x*|y*) is the language of (x*|y*)?. False for an id that
// is no nested group. Without the memory for its table the engine fails
// (EngineFailed) and the record's flag alone answers.
bool GroupMatchesNothing(std::uint16_t group);

// Where a walk through a group's tokens, from token k on, meets a token
// that is not a plain element token (a nested group or a character-content
// token), or meets a given element.
class GroupScan {
 public:
  // The first j >= k whose token is a nested group or a character-content
  // token, else the last token's position. k below the token count.
  std::uint8_t NextStop(std::uint8_t k) const { return next_stop_[k]; }
  // The first j >= k whose token's element is `id`, else the token count.
  std::uint8_t FirstAtOrAfter(std::uint16_t id, std::uint8_t k) const;

 private:
  friend class GroupScanBuilder;
  struct Slot {
    std::uint16_t Element;
    std::uint8_t First;  // kEmptySlot: unused slot
  };
  static constexpr std::uint8_t kEmptySlot = 0xFF;

  std::uint8_t count_ = 0;
  std::uint8_t* next_stop_ = nullptr;  // per token
  std::uint8_t* next_same_ = nullptr;  // per token: the next j > k of the same element, else count_
  Slot* slots_ = nullptr;              // each element of the group with its first position
  std::uint16_t mask_ = 0;             // slot count - 1 (a power of two above the token count)
};

// The scan of element `element`'s tokens, or null without one (no record,
// tokens outside the file, or no memory).
const GroupScan* GroupScanOf(std::uint16_t element);

// True only when `element`'s model has no nested group and none of its
// tokens names `id`; false when one does, and whenever the index cannot say.
bool FlatModelLacks(std::uint16_t element, std::uint16_t id);

}  // namespace sg2prs
