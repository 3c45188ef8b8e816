#pragma once
// The streams the library has made and not yet closed, each with its kind.
// Every export checks its handle here first, so that a closed stream, an
// output handed to a read, or garbage is refused instead of followed.

namespace vx {

enum class StreamKind { Input, Output };

// False when the stream cannot be recorded (no memory): the caller deletes
// it and reports failure.
bool RegisterStream(const void* stream, StreamKind kind) noexcept;

bool IsLiveStream(const void* stream, StreamKind kind) noexcept;

// Forgets a live stream of that kind: true when it was one.
bool UnregisterStream(const void* stream, StreamKind kind) noexcept;

}  // namespace vx
