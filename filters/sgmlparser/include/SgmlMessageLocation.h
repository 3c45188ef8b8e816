/* Where a message of the DTD parser was raised. Every ErrorMessage and
 * FatalErrorMessage of the parser carries one in Args[1]; Args[0] holds the
 * full message text. The record and the strings it points to (16-bit units
 * ending with a 0 unit) belong to the parser instance and stay valid until
 * the next vxParse call. */
#ifndef VX_SGMLMESSAGELOCATION_H
#define VX_SGMLMESSAGELOCATION_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

typedef struct SgmlMessageLocation {
  uint16_t code;        /* the message code (vx/SgmlMessageCodes.h) */
  int16_t severity;     /* -1 fatal, 0 error */
  const char16_t* text; /* the message text alone, without position */

  /* The source being read when the message came: an entity's name or a
   * stream's name (null when it has none), the line (from 1) and the column
   * (units consumed since the last record end). */
  const char16_t* entity;
  uint32_t line;
  uint32_t column;

  /* The innermost stream being read (the same pointer as `entity` when the
   * message came from that stream itself, not from an internal entity's
   * text); null, with 0 for line and column, when no stream is open. */
  const char16_t* file;
  uint32_t fileLine;
  uint32_t fileColumn;
} SgmlMessageLocation;

#endif
