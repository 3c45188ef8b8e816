#pragma once
// The environment library, loaded for one test: its global context, held
// until the environment is destroyed, and the library unloaded after it.
// Everything taken from the context must be released first.

#include <gtest/gtest.h>

#include "FilterLibrary.h"
#include "MessageObject.h"

namespace vx::dtd::test {

class RealEnvironment {
 public:
  RealEnvironment() {
    if (!library_.Open(VX_ENVIRONMENT_LIBRARY)) {
      ADD_FAILURE() << library_.Error();
      return;
    }
    using GetGlobalContext = void*() noexcept;
    auto* getGlobal = library_.Symbol<GetGlobalContext>("vxEnvGetGlobalContext");
    if (getGlobal == nullptr) {
      ADD_FAILURE() << library_.Error();
      return;
    }
    global_ = static_cast<MessageObject*>(getGlobal());
  }
  ~RealEnvironment() {
    if (global_ != nullptr) global_->Release();
  }

  RealEnvironment(const RealEnvironment&) = delete;
  RealEnvironment& operator=(const RealEnvironment&) = delete;

  MessageObject* Global() { return global_; }

 private:
  FilterLibrary library_;
  MessageObject* global_ = nullptr;
};

}  // namespace vx::dtd::test
