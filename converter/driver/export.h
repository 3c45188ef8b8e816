/* The converter library's one export. */
#ifndef SG2PRS7_EXPORT_H
#define SG2PRS7_EXPORT_H

#ifdef __cplusplus
extern "C" {
#endif

/* What SGMLToPressling returns. Any other value is the status with which
 * the reading of the document stopped. */
enum sg2prsStatus {
  sg2prsOk = 0,                /* the whole document was converted */
  sg2prsOutOfMemory = 2,       /* out of memory, or an LGC file whose content models lead nowhere */
  sg2prsFileNotOpened = 13,    /* the document could not be opened or the output created */
  sg2prsShortWrite = 14,       /* the output could not be written */
  sg2prsNotLoadable = 36,      /* the LGC or mapping file was refused, or the document has no instance */
  sg2prsNestingOverflow = 43,  /* elements nested too deeply */
  sg2prsScratchFileFailed = -1 /* the table scratch file failed */
};

/* Converts the SGML document at `document` into the tagged-text file at
 * `output`, with the compiled DTD at `lgc` and the conversion rules at
 * `mapping`: 0 (sg2prsOk) on success, else the status that stopped the
 * conversion.
 *
 * One conversion runs at a time in a process: a call made while another
 * thread's conversion is under way waits for it to end, and then gets its
 * own whole result. Calls never run side by side, so more threads convert
 * no faster. The call is not re-entrant. */
int SGMLToPressling(const char* document, const char* lgc, const char* mapping, const char* output);

/* For a host that takes the export with dlsym. */
typedef int (*SGMLToPresslingFunction)(const char* document, const char* lgc, const char* mapping, const char* output);

#ifdef __cplusplus
}
#endif

#endif
