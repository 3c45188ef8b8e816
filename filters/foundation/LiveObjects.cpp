/*
 * Keeps a locked map from handle to object and kind, with a one-entry cache of the handle found
 * last. Add refuses handle 0 and null objects, so a cached handle of 0 can mean none, and Remove
 * clears the cache so that Find cannot return a forgotten object.
 */
#include "LiveObjects.h"

namespace vx {

bool LiveObjects::Add(std::uintptr_t handle, void* object, unsigned kind) noexcept {
  if (handle == 0 || object == nullptr) return false;
  const std::lock_guard<std::mutex> held(lock_);
  try {
    return live_.emplace(handle, Entry{object, kind}).second;
  } catch (...) {
    return false;
  }
}

void* LiveObjects::Find(std::uintptr_t handle, unsigned kind) noexcept {
  if (handle == 0) return nullptr;
  const std::lock_guard<std::mutex> held(lock_);
  if (handle != lastHandle_) {
    const auto found = live_.find(handle);
    if (found == live_.end()) return nullptr;
    lastHandle_ = handle;
    lastEntry_ = found->second;
  }
  // A cached entry of another kind answers null without a map lookup.
  return lastEntry_.kind == kind ? lastEntry_.object : nullptr;
}

void* LiveObjects::Remove(std::uintptr_t handle, unsigned kind) noexcept {
  if (handle == 0) return nullptr;
  const std::lock_guard<std::mutex> held(lock_);
  const auto found = live_.find(handle);
  if (found == live_.end() || found->second.kind != kind) return nullptr;
  void* object = found->second.object;
  live_.erase(found);
  if (lastHandle_ == handle) lastHandle_ = 0;
  return object;
}

}  // namespace vx
