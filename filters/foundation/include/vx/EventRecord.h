/* The record through which a parser, its host and the streams talk. It sits
 * at the head of every parser instance (vx/vxparser.h): a host hands the
 * instance itself to vxRead and vxWrite (vx/vxeman.h) as the record, and the
 * stream writes its reply straight into it. vx/EventCodes.h lists the codes
 * and the arguments each carries.
 *
 * The slots are pointer-sized. A 16-bit value (a count, a kind, a length)
 * lives in the low 16 bits of its slot, and a reader ignores the high bits; a
 * handle, a pointer or a string (16-bit units ending with a 0 unit) fills the
 * whole slot. What a pointer in the record points to belongs to whoever
 * filled the record and stays valid until the next vxParse on that instance
 * or vxRead with that record. */
#ifndef VX_EVENTRECORD_H
#define VX_EVENTRECORD_H

#include <stddef.h>
#include <stdint.h>

/* What a host gives a parser in StreamOpened (a stream of the entity
 * manager) and gets back in the parser's read and close requests and as the
 * Tag of its events. */
typedef uintptr_t vxStreamHandle;

/* The kind of stream that OpenMainInput, OpenMainOutput and OpenEntity ask
 * for in Args[0], and that StreamOpened gives in Args[0] (a whole slot). */
enum { vxStreamKindInput = 1, vxStreamKindOutput = 2 };

/* What OpenEntity asks a stream for, in Args[1]: an external parameter
 * entity, or the external subset (whose entity name is then empty). */
enum { vxEntityClassParameter = 1, vxEntityClassExternalSubset = 4 };

enum { vxEventArgSlots = 6 };

typedef struct vxEventRecord {
  uintptr_t Reserved; /* the parser's own; nothing reads it */
  uint16_t Code;      /* the event, request or reply; vxParse returns it */
  uint16_t ArgCount;  /* the argument slots in use */
  /* The output stream on DTD events and on TextOut; on a stream's reply, the
   * request's Args[1]; else 0. */
  uintptr_t Tag;
  uintptr_t Args[vxEventArgSlots];
} vxEventRecord;

/* On LP64: Code at 8, ArgCount 10, Tag 16, Args 24, 72 bytes in all. */
#if UINTPTR_MAX > 0xFFFFFFFFu
#ifdef __cplusplus
#define VX_EVENTRECORD_STATIC_ASSERT static_assert
#else
#define VX_EVENTRECORD_STATIC_ASSERT _Static_assert
#endif
VX_EVENTRECORD_STATIC_ASSERT(offsetof(vxEventRecord, Code) == 8 && offsetof(vxEventRecord, ArgCount) == 10 &&
                                 offsetof(vxEventRecord, Tag) == 16 && offsetof(vxEventRecord, Args) == 24 &&
                                 sizeof(vxEventRecord) == 72,
                             "vxEventRecord layout");
#undef VX_EVENTRECORD_STATIC_ASSERT
#endif

#endif
