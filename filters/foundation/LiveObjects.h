#pragma once
// The objects a library has handed a host and not yet taken back, each
// under its handle with its kind. Every export that takes a handle looks it
// up here first, so that a handle that is closed, of another kind, or never
// given is refused instead of followed. The library chooses handles that it
// never gives twice in a process (a count, or an address that is never
// reused), so a closed handle never comes to name a newer object.
//
// Process-wide tables are shared by the instances that threads drive at
// once: every operation takes the table's lock.

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace vx {

// The handle of an object whose address is its handle.
inline std::uintptr_t AddressHandle(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

class LiveObjects {
 public:
  // Records `object` under `handle`; false when it cannot be recorded (no
  // memory, or a handle that is live already).
  bool Add(std::uintptr_t handle, void* object, unsigned kind) noexcept;
  // The object live under `handle` with that kind; null for any other handle.
  void* Find(std::uintptr_t handle, unsigned kind) noexcept;
  // Forgets the object live under `handle` with that kind and returns it;
  // null (and nothing forgotten) for any other handle.
  void* Remove(std::uintptr_t handle, unsigned kind) noexcept;

 private:
  struct Entry {
    void* object;
    unsigned kind;
  };

  std::mutex lock_;
  std::unordered_map<std::uintptr_t, Entry> live_;
  // The handle found last: a host reads or writes one stream many times in
  // a row, and each call checks its handle. 0 for none.
  std::uintptr_t lastHandle_ = 0;
  Entry lastEntry_{};
};

}  // namespace vx
