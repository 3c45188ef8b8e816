#pragma once
// The entity manager and the environment loaded as a host loads them, with
// the environment handed over; everything is let go before they unload.

#include <string>

#include "EventRecord.h"
#include "FilterLibrary.h"
#include "vxeman.h"

namespace vx::test {

class EntityManagerLibrary {
 public:
  // Loads both libraries; with `attach` hands the environment's global
  // context to the entity manager. Check Ok() before use.
  explicit EntityManagerLibrary(bool attach = true);
  ~EntityManagerLibrary();

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // The environment's global context (counted for this object).
  void* Context() const { return context_; }
  // The context's reference count.
  uint32_t ContextCount() const;

  decltype(&::vxCreateStdIn) createStdIn = nullptr;
  decltype(&::vxCreateStdOut) createStdOut = nullptr;
  decltype(&::vxCreateInput) createInput = nullptr;
  decltype(&::vxCreateOutput) createOutput = nullptr;
  decltype(&::vxCloseInput) closeInput = nullptr;
  decltype(&::vxCloseOutput) closeOutput = nullptr;
  decltype(&::vxRead) read = nullptr;
  decltype(&::vxRewind) rewind = nullptr;
  decltype(&::vxGetProgress) getProgress = nullptr;
  decltype(&::vxInputDesc) inputDesc = nullptr;
  decltype(&::vxWrite) write = nullptr;
  decltype(&::vxOutputDesc) outputDesc = nullptr;
  decltype(&::vxSetEManEnv) setEnvironment = nullptr;

  // The description of an input, narrowed; empty when it gives none.
  std::string Describe(vxInputStream* stream);
  // The first line of a text input: its characters between RS and RE.
  std::string FirstLine(vxInputStream* stream);

 private:
  FilterLibrary environment_;
  FilterLibrary manager_;
  void* context_ = nullptr;
  bool ok_ = false;
  std::string error_;
};

// A widened identifier, zero-terminated.
std::u16string Wide(const std::string& text);

}  // namespace vx::test
