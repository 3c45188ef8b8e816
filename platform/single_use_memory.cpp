#include "platform/single_use_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_ADDRESS_SANITIZER 1
#endif

#ifdef VX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// Address space reserved at a time: nothing is mapped in it until a block
// is handed out, so a large reservation costs no memory.
constexpr std::size_t kReservation = sizeof(void*) >= 8 ? std::size_t{1} << 30 : std::size_t{16} << 20;

std::mutex lock;
char* next = nullptr;  // the first address never handed out, in the reservation
char* end = nullptr;   // the end of the reservation

std::size_t PageLength(std::size_t size) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

}  // namespace

void* AllocateSingleUse(std::size_t size) noexcept {
  if (size == 0 || size > kReservation) return nullptr;
  const std::size_t length = PageLength(size);
  const std::lock_guard<std::mutex> held(lock);
  if (next == nullptr || static_cast<std::size_t>(end - next) < length) {
    // What is left of the old reservation stays reserved and unused.
    void* reserved = ::mmap(nullptr, kReservation, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    next = static_cast<char*>(reserved);
    end = next + kReservation;
  }
  if (::mprotect(next, length, PROT_READ | PROT_WRITE) != 0) return nullptr;
  char* block = next;
  next += length;
#ifdef VX_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(block + size, length - size);
  // The leak checker looks for the heap blocks that an object here holds.
  __lsan_register_root_region(block, size);
#endif
  return block;
}

void FreeSingleUse(void* block, std::size_t size) noexcept {
  if (block == nullptr || size == 0) return;
  const std::size_t length = PageLength(size);
#ifdef VX_ADDRESS_SANITIZER
  __lsan_unregister_root_region(block, size);
#endif
  // The pages read as zeros from now on and hold no memory until written.
  (void)::madvise(block, length, MADV_DONTNEED);
#ifdef VX_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(block, length);
#endif
}

}  // namespace platform
