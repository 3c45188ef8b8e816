// The library's one export: the global context, built on the first call.

#include "Services.h"

extern "C" __attribute__((visibility("default"))) vx::MessageObject* vxEnvGetGlobalContext() noexcept {
  static vx::env::Context global(0);
  global.AddRef();
  return &global;
}
