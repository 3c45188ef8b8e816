#pragma once
// The streams the library has made and not yet closed, each under its
// handle with its kind. Every export checks its handle here first, so that a
// closed stream, an output handed to a read, or garbage is refused instead
// of followed.
//
// A handle is a count, never given twice in a process: a stream closed and
// its memory reused for a new one leaves the old handle naming nothing. The
// count begins above the small numbers that travel beside handles in an
// event record (stream kinds, the tag of a read reply, counts), so that none
// of them names a stream.

#include <cstdint>

namespace vx {

enum class StreamKind { Input, Output };

// The stream under a new handle; 0 when it cannot be recorded (no memory,
// or every handle has been given): the caller deletes it and reports
// failure.
std::uintptr_t RegisterStream(void* stream, StreamKind kind) noexcept;

// The live stream of that kind under `handle`; null for any other handle.
void* FindStream(std::uintptr_t handle, StreamKind kind) noexcept;

// Forgets the live stream of that kind under `handle` and returns it; null
// for any other handle.
void* UnregisterStream(std::uintptr_t handle, StreamKind kind) noexcept;

}  // namespace vx
