// The platform layer's hooks for tests, all in one place: faults that a test
// arms to see how the converter meets a refused allocation, a full disk, a
// failing read or a file system without unnamed files, and the count that
// tells where a run's allocations stand. Nothing of the converter calls
// them; each lasts until the test disarms it.
#pragma once

#include <cstdint>

namespace platform {

// Allocations (heap.h). Makes the allocation attempts number `nth` to
// `nth + count - 1`, counted from this call (the next attempt is number 1),
// fail; heap creation and reallocation count as attempts. `nth` 0 disarms.
void FailAllocations(std::uint64_t nth, std::uint64_t count = 1);
// Allocation attempts made since the hook was last armed or disarmed.
std::uint64_t AttemptsSinceArmed();

// Files (file.h). A write budget makes writes stop, as on a full disk, once
// that many more bytes went out (a negative budget removes it); with
// `refusals` above 0 it goes by itself once that many writes were refused,
// as when space is freed during a run. A read fault makes reads of files
// opened later under `path` fail with `errnum` once their position reaches
// `offset` (a null path removes it). A write trap calls `trap` once, as
// soon as that many more bytes went out (a null trap removes it): a test
// stops or kills a run at a known point with it.
void SetWriteBudget(std::int64_t bytes, std::int64_t refusals = 0);
void SetReadFault(const char* path, std::int64_t offset, int errnum);
void SetWriteTrap(std::int64_t bytes, void (*trap)());

// Outputs (pending_output.h). False makes new outputs take hidden names, as
// on a file system without unnamed files. A commit trap calls `trap` once,
// at the next commit that puts an unnamed file over an earlier one, between
// its hidden link and the rename, with the signals the commit holds off
// held: a test makes that window slow with it, or sends a signal inside it
// (a null trap removes it).
void SetUnnamedOutputs(bool allowed);
void SetCommitTrap(void (*trap)());

}  // namespace platform
