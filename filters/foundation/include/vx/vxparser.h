/* The exports of the DTD parser (libvxsgml.so, DTD text to events) and of
 * the DTD writer (libvxsgex.so, a binary event file to DTD text). Both
 * export these three names, so a host that uses both loads each with
 * dlopen(path, RTLD_NOW | RTLD_LOCAL) and takes its functions with dlsym on
 * that handle, as the pointer types below; a host that links only one of
 * them may call it by name.
 *
 * An instance begins with its vxEventRecord (vx/EventRecord.h). A host
 * starts a run by writing StartParse into it (Code vxEventStartParse, Tag 0)
 * and then calls vxParse again and again, answering each code that it
 * returns, until vxEventParseDone. */
#ifndef VX_VXPARSER_H
#define VX_VXPARSER_H

#include <stdint.h>

#ifdef __cplusplus
#define VXPARSER_NOEXCEPT noexcept
extern "C" {
#else
#define VXPARSER_NOEXCEPT
#endif

/* An instance over the environment's context (vxEnvGetGlobalContext), which
 * it keeps counted until vxClose; null for a null context, one that lacks a
 * service the library needs, or no memory. */
void* vxOpen(void* environment) VXPARSER_NOEXCEPT;
/* One step: reads what the host left in the instance's record, runs until
 * one event, request or message is there, and returns its code;
 * vxEventParseDone for a handle that is not a live instance (one closed,
 * or never made), which is never followed. */
uint16_t vxParse(void* instance) VXPARSER_NOEXCEPT;
/* Destroys the instance; a handle that is not a live instance (null, or
 * one closed already) is ignored. Instances live at addresses never used
 * before in the process, so a closed one's handle never names a newer one. */
void vxClose(void* instance) VXPARSER_NOEXCEPT;

typedef void* (*vxOpenFunction)(void* environment);
typedef uint16_t (*vxParseFunction)(void* instance);
typedef void (*vxCloseFunction)(void* instance);

#ifdef __cplusplus
}
/* Each pointer type takes its function. */
static_assert(sizeof(static_cast<vxOpenFunction>(&vxOpen)) && sizeof(static_cast<vxParseFunction>(&vxParse)) &&
                  sizeof(static_cast<vxCloseFunction>(&vxClose)),
              "vxparser.h pointer types");
#endif

#endif
