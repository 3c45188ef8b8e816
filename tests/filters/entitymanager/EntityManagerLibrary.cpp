/*
 * Loads the environment and entity manager libraries, resolves each entity manager export into its
 * member pointer, takes the environment's global context and, when asked, hands it to the entity
 * manager. The destructor clears the entity manager's environment before releasing the context
 * this object holds. Describe and FirstLine call the resolved vxInputDesc and vxRead with
 * host-side buffers and narrow the 16-bit units they get back to bytes. Ok() must be true before
 * any member pointer or ContextCount is used; otherwise error_ says why.
 */
#include "EntityManagerLibrary.h"

#include <cstddef>
#include <type_traits>
#include <vector>

#include "EventCodes.h"
#include "MessageObject.h"

namespace vx::test {
namespace {

// A host buffer that grows as asked.
struct GrowingBuffer {
  // Must stay the first member: the library sees only this record, and Grow casts it back to the
  // whole buffer.
  StringBufferRecord record{};
  std::vector<char16_t> units;

  // Called by the library through record.grow when it needs n units; a request of 0 leaves the
  // buffer unchanged.
  static void Grow(StringBufferRecord* record, uint16_t n) {
    auto* self = reinterpret_cast<GrowingBuffer*>(record);
    if (n == 0) return;
    self->units.resize(n);
    // resize may move the storage, so data and capacity are set again after every grow.
    record->data = self->units.data();
    record->capacity = n;
  }
  GrowingBuffer() { record.grow = &Grow; }
};
static_assert(offsetof(GrowingBuffer, record) == 0);

}  // namespace

// Each byte goes through unsigned char, so a high byte such as 0xE9 becomes unit 0x00E9 rather
// than a sign-extended value.
std::u16string Wide(const std::string& text) {
  std::u16string wide;
  for (const char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

EntityManagerLibrary::EntityManagerLibrary(bool attach) {
  // If the environment fails to open, the manager is not tried; error_ joins both Error() strings.
  if (!environment_.Open(VX_ENVIRONMENT_LIBRARY) || !manager_.Open(VX_ENTITY_MANAGER_LIBRARY)) {
    error_ = environment_.Error() + manager_.Error();
    return;
  }
  // Through its own type: a call through another function type is undefined.
  auto* getContext = environment_.Symbol<void*() noexcept>("vxEnvGetGlobalContext");
  createStdIn = manager_.Symbol<std::remove_pointer_t<decltype(createStdIn)>>("vxCreateStdIn");
  createStdOut = manager_.Symbol<std::remove_pointer_t<decltype(createStdOut)>>("vxCreateStdOut");
  createInput = manager_.Symbol<std::remove_pointer_t<decltype(createInput)>>("vxCreateInput");
  createOutput = manager_.Symbol<std::remove_pointer_t<decltype(createOutput)>>("vxCreateOutput");
  closeInput = manager_.Symbol<std::remove_pointer_t<decltype(closeInput)>>("vxCloseInput");
  closeOutput = manager_.Symbol<std::remove_pointer_t<decltype(closeOutput)>>("vxCloseOutput");
  read = manager_.Symbol<std::remove_pointer_t<decltype(read)>>("vxRead");
  rewind = manager_.Symbol<std::remove_pointer_t<decltype(rewind)>>("vxRewind");
  getProgress = manager_.Symbol<std::remove_pointer_t<decltype(getProgress)>>("vxGetProgress");
  inputDesc = manager_.Symbol<std::remove_pointer_t<decltype(inputDesc)>>("vxInputDesc");
  write = manager_.Symbol<std::remove_pointer_t<decltype(write)>>("vxWrite");
  outputDesc = manager_.Symbol<std::remove_pointer_t<decltype(outputDesc)>>("vxOutputDesc");
  setEnvironment = manager_.Symbol<std::remove_pointer_t<decltype(setEnvironment)>>("vxSetEManEnv");
  // Any missing export leaves ok_ false, and the member pointers must not be called.
  if (getContext == nullptr || !createStdIn || !createStdOut || !createInput || !createOutput || !closeInput ||
      !closeOutput || !read || !rewind || !getProgress || !inputDesc || !write || !outputDesc || !setEnvironment) {
    error_ = "missing export";
    return;
  }
  context_ = getContext();
  if (context_ == nullptr) {
    error_ = "no context";
    return;
  }
  // With attach false the context is still held but the entity manager gets no environment.
  if (attach) setEnvironment(context_);
  ok_ = true;
}

EntityManagerLibrary::~EntityManagerLibrary() {
  // The environment is cleared even when attach was false, and before this object's reference is
  // dropped.
  if (setEnvironment != nullptr) setEnvironment(nullptr);
  if (context_ != nullptr) static_cast<MessageObject*>(context_)->Release();
}

// Needs a non-null context, that is Ok().
uint32_t EntityManagerLibrary::ContextCount() const { return static_cast<MessageObject*>(context_)->refCount; }

std::string EntityManagerLibrary::Describe(vxInputStream* stream) {
  GrowingBuffer buffer;
  // The library fills the record through Grow, so length counts units in buffer.units; any answer
  // but 1 gives an empty string.
  if (inputDesc(stream, &buffer.record) != 1) return {};
  std::string narrow;
  for (uint16_t i = 0; i < buffer.record.length; ++i) {
    // Only the low byte of each unit is kept: 0x263A becomes 0x3A.
    narrow.push_back(static_cast<char>(buffer.record.data[i]));
  }
  return narrow;
}

std::string EntityManagerLibrary::FirstLine(vxInputStream* stream) {
  std::string line;
  char16_t units[256];
  EventRecord record{};
  record.Code = EventCode::ReadText;
  record.Args[2] = reinterpret_cast<uintptr_t>(units);
  record.Args[3] = 256;
  // "?" marks a failed read or a reply other than TextData, distinct from an empty first line.
  if (read(stream, &record) != 1 || record.Code != EventCode::TextData) return "?";
  // The reply's unit count is in the low 16 bits of Args[0].
  const uint16_t count = SlotLow16(record.Args[0]);
  for (uint16_t i = 0; i < count; ++i) {
    // RS (10) is skipped and RE (13) ends the line: the reply RS A RE RS B RE gives "A". Only the
    // first 256 units are read, so a longer line is cut.
    if (units[i] == 10) continue;
    if (units[i] == 13) break;
    line.push_back(static_cast<char>(units[i]));
  }
  return line;
}

}  // namespace vx::test
