// Opening and closing the conversion session: the private heap, the session
// record, the LGC descriptor and the engine's start state.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_pass.h"

namespace sg2prs {

// Where the instance of the document being converted starts.
extern InstanceStartRecord InstanceStart;

// Puts every process-wide record of the converter into its start state: the
// start of a conversion. The records are listed stage by stage in
// session_lifecycle.cpp, with what stays. Records in the conversion heap are
// not released (they went with the heap of the conversion that made them);
// what lives outside it, a mapping session, a document's copy or a pending
// output still open, is.
void ClearConversionState();

// True when the session is open and the LGC file loaded, false on any
// failure (an empty or null path fails, with the message of an LGC file that
// cannot be opened, before anything is made).
bool OpenSession(const char* lgcPath);
// Releases the session and destroys the private heap; each release nulls
// what it freed, so a second call does nothing.
void CloseSession();
// The engine's start state with the document level open; false when the
// level cannot be opened.
bool ResetSession();
void UnloadLgc();

// Control characters other than TAB, LF, FF and CR lose their class; the
// bytes from 128 become data characters.
void ResetControlCharClasses();

}  // namespace sg2prs
