#pragma once
// A stack of pointer-sized values kept in linked chunks. Word 0 of a chunk
// holds the base of the chunk before it; the other words hold values, so a
// chunk of n words holds n - 1 values and memory changes hands once per
// chunk. Values are opaque: numbers, codes, or pointers their user owns.

#include <cstdint>

namespace vx {

// Two 16-bit values packed into one word (bits 0-15 and 16-31).
constexpr std::uintptr_t PackHalves(std::uint16_t low, std::uint16_t high) noexcept {
  return static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 16);
}
constexpr std::uint16_t LowHalf(std::uintptr_t word) noexcept { return static_cast<std::uint16_t>(word & 0xFFFFu); }
constexpr std::uint16_t HighHalf(std::uintptr_t word) noexcept {
  return static_cast<std::uint16_t>((word >> 16) & 0xFFFFu);
}

class ValueStack {
 public:
  // Chunks of `chunkWords` words, at least 10.
  explicit ValueStack(std::int16_t chunkWords) noexcept;
  ~ValueStack();

  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  // When no chunk can be had the value is dropped and the stack stays as it was.
  void Push(std::uintptr_t value) noexcept {
    if (top_ == limit_) {
      PushChunk(value);
    } else {
      *++top_ = value;
    }
  }
  // The top value; 0 from an empty stack, which stays empty.
  std::uintptr_t Pop() noexcept {
    if (top_ == base_) return PopChunk();
    return *top_--;
  }
  // Frees every chunk; the stack is empty and usable again.
  void Clear() noexcept;

  bool Empty() const noexcept { return top_ == nullptr; }
  std::int16_t ChunkWords() const noexcept { return chunkWords_; }
  const std::uintptr_t* Top() const noexcept { return top_; }
  const std::uintptr_t* Base() const noexcept { return base_; }
  const std::uintptr_t* Limit() const noexcept { return limit_; }

 private:
  void PushChunk(std::uintptr_t value) noexcept;
  std::uintptr_t PopChunk() noexcept;

  std::int16_t chunkWords_;
  std::uintptr_t* top_ = nullptr;
  std::uintptr_t* base_ = nullptr;
  std::uintptr_t* limit_ = nullptr;
};

}  // namespace vx
