/* The environment's one export: the global context of the filter libraries,
 * which answers their requests for character and text services named by
 * formal public identifiers. A host hands the context to vxSetEManEnv
 * (vx/vxeman.h) before it makes a stream, and to vxOpen of the DTD parser or
 * writer (vx/vxparser.h); it only passes the pointer on. */
#ifndef VX_VXTSENV_H
#define VX_VXTSENV_H

#ifdef __cplusplus
#define VXTSENV_NOEXCEPT noexcept
extern "C" {
#else
#define VXTSENV_NOEXCEPT
#endif

/* The context, built on the first call. Each call counts one more reference
 * to it; the context has no owner and lives until the library unloads, so a
 * reference that a host keeps costs nothing. */
void* vxEnvGetGlobalContext(void) VXTSENV_NOEXCEPT;

typedef void* (*vxEnvGetGlobalContextFunction)(void);

#ifdef __cplusplus
}
static_assert(sizeof(static_cast<vxEnvGetGlobalContextFunction>(&vxEnvGetGlobalContext)), "vxtsenv.h pointer type");
#endif

#endif
