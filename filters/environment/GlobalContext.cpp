// The library's one export: the global context, built on the first call and
// destroyed when the library unloads.

#include "Export.h"
#include "Services.h"

VX_EXPORT vx::MessageObject* vxEnvGetGlobalContext() noexcept {
  static vx::env::Context global(0);
  global.AddRef();
  return &global;
}
