// The library's one export: the global context, built on the first call and
// destroyed when the library unloads.

#include "Export.h"
#include "Services.h"
#include "vxtsenv.h"

VX_EXPORT void* vxEnvGetGlobalContext() noexcept {
  static vx::env::Context global(0);
  global.AddRef();
  // A host passes the context on untyped; the libraries take it back as the
  // message object it is.
  return static_cast<vx::MessageObject*>(&global);
}
