// Statuses of the prolog pass. Every reader of the pass returns one of these;
// statuses other than 0 and 1 are passed up unchanged.
#pragma once

#include <cstdint>

namespace sg2prs {

using PrologStatus = std::uint16_t;

inline constexpr PrologStatus kPrologOk = 0;
// The awaited construct is not there; for the single-token readers the input
// is as it was.
inline constexpr PrologStatus kAbsent = 1;
// A syntax error, an unknown keyword, a full stack, a file that cannot be
// read, or no memory.
inline constexpr PrologStatus kPrologFailed = 2;
inline constexpr PrologStatus kEndOfDocument = 4;
// A parameter entity declared a second time (never leaves its declaration).
inline constexpr PrologStatus kAlreadyDefined = 5;
inline constexpr PrologStatus kNoExternalIdentifier = 6;

}  // namespace sg2prs

// Runs one step of a reader and returns its status when it is not 0.
#define PROLOG_TRY(step)                                                             \
  do {                                                                               \
    if (const ::sg2prs::PrologStatus status_ = (step); status_ != 0) return status_; \
  } while (false)
