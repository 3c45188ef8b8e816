/* The entity manager's exports: the input and output streams through which a
 * host answers a parser's open, read and write requests, external
 * identifiers resolved through catalog files, and the descriptions (file
 * names) of the streams.
 *
 * A handle names a stream and is never given again in the process, so a
 * closed stream's handle never names a newer one. Every export checks it
 * against the streams the library has made and not yet closed: a handle
 * that is not a live stream of the kind the export takes gets 0 and nothing
 * is done. The record of vxRead and vxWrite is the event record at the head
 * of a parser instance. */
#ifndef VXEMAN_H
#define VXEMAN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VXEMAN_NOEXCEPT noexcept
extern "C" {
#else
#define VXEMAN_NOEXCEPT
#include <uchar.h>
#endif

typedef struct vxInputStream vxInputStream;
typedef struct vxOutputStream vxOutputStream;
typedef struct StringBufferRecord StringBufferRecord;

/* Called with n > 0: make `data` point to at least n units keeping those
 * stored, and set `capacity`. Called with 0: the buffer may be released. */
typedef void (*GrowCallback)(StringBufferRecord* record, uint16_t units);

/* A buffer of 16-bit units that the host owns and the library fills. */
struct StringBufferRecord {
  uintptr_t reserved; /* the host's own; the library never touches it */
  char16_t* data;
  uint16_t capacity; /* units at data */
  uint16_t length;   /* units in use, before the terminating 0 unit */
  GrowCallback grow;
};

/* Option words begin with "-" or "/": "I" (either case) and a file name
 * names a catalog; any other word holding "b" or "B" selects binary event
 * streams. Null options count as empty. */
vxInputStream* vxCreateStdIn(const char* options, const char* path) VXEMAN_NOEXCEPT;
vxOutputStream* vxCreateStdOut(const char* options, const char* path) VXEMAN_NOEXCEPT;
/* The identifiers (zero-terminated, either may be null) are resolved to a
 * path through the options' catalog; `reserved` is not read. */
vxInputStream* vxCreateInput(uintptr_t reserved, const char* options, const char16_t* publicId,
                             const char16_t* systemId) VXEMAN_NOEXCEPT;
vxOutputStream* vxCreateOutput(uintptr_t reserved, const char* options, const char16_t* publicId,
                               const char16_t* systemId) VXEMAN_NOEXCEPT;
/* Closes and frees the stream; a handle that is not live is ignored. */
void vxCloseInput(vxInputStream* stream) VXEMAN_NOEXCEPT;
void vxCloseOutput(vxOutputStream* stream) VXEMAN_NOEXCEPT;

int32_t vxRead(vxInputStream* stream, void* record) VXEMAN_NOEXCEPT;
/* No stream goes back: always 0. */
int32_t vxRewind(vxInputStream* stream) VXEMAN_NOEXCEPT;
/* The part of the input read, on `scale`; -1 when not known. */
int32_t vxGetProgress(vxInputStream* stream, int16_t scale) VXEMAN_NOEXCEPT;
/* Copies the stream's file name into the host's buffer: 1, or 0 (the
 * host's text emptied) when there is none or the buffer cannot hold it. */
int32_t vxInputDesc(vxInputStream* stream, StringBufferRecord* buffer) VXEMAN_NOEXCEPT;

int32_t vxWrite(vxOutputStream* stream, void* record) VXEMAN_NOEXCEPT;
int32_t vxOutputDesc(vxOutputStream* stream, StringBufferRecord* buffer) VXEMAN_NOEXCEPT;

/* What became of one catalog file of a chain. */
typedef enum vxCatalogOutcome {
  vxCatalogRead = 0,       /* read: its entries count */
  vxCatalogUnreadable = 1, /* could not be read (error: the errno); passed over */
  vxCatalogTooDeep = 2,    /* named past the 32 catalogs a chain holds at once; not read */
  vxCatalogDelegated = 3   /* named by a DELEGATE entry, which resolution does not follow */
} vxCatalogOutcome;

/* Called once for each catalog file: its path as its entry names it (placed
 * beside the catalog that names it), that catalog's path (null for the
 * options' own), a vxCatalogOutcome and, for an unreadable one, the errno.
 * The texts live until the call returns. It must not throw. */
typedef void (*vxCatalogVisitor)(void* context, const char* path, const char* namedIn, int32_t outcome, int32_t error);

/* Walks the catalogs that a look-up through `options` reads: the options'
 * catalog and every CALL and CATALOG entry under it, in the order a look-up
 * reads them, each read file given once, and the files such a look-up names
 * but does not read. The files read are kept as a look-up keeps them. 1 when
 * the walk was made; 0 when the options name no catalog, `visit` is null or
 * memory ran out. */
int32_t vxCatalogChain(const char* options, vxCatalogVisitor visit, void* context) VXEMAN_NOEXCEPT;

/* The environment (a context of the environment library) whose path-name
 * format holds the streams' file names; kept counted until replaced. Null
 * detaches it: a host does so before it unloads the environment. */
void vxSetEManEnv(void* environment) VXEMAN_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/* On LP64 the record is 32 bytes: data at 8, capacity 16, length 18, grow 24. */
#if UINTPTR_MAX > 0xFFFFFFFFu
#ifdef __cplusplus
#define VXEMAN_STATIC_ASSERT static_assert
#else
#define VXEMAN_STATIC_ASSERT _Static_assert
#endif
VXEMAN_STATIC_ASSERT(offsetof(StringBufferRecord, data) == 8 && offsetof(StringBufferRecord, capacity) == 16 &&
                         offsetof(StringBufferRecord, length) == 18 && offsetof(StringBufferRecord, grow) == 24 &&
                         sizeof(StringBufferRecord) == 32,
                     "StringBufferRecord layout");
#undef VXEMAN_STATIC_ASSERT
#endif

#endif
