// The two passes over a table, behind the hooks of the output element stack
// and the instance scanner. A table is read once to measure it (nothing is
// written; its rows go to the scratch file) and, from its start tag again,
// once to write it. An element of the model's table starting outside a
// table begins the measuring pass; its end switches to the writing pass,
// and the end of that pass ends the table.
#pragma once

#include "converter/session/status.h"

namespace sg2prs {

struct OutputEntry;

// The element start and end steps of the output element stack. `taken`
// says the table engine handled the element (the rules do not run).
Status TableElementStart(OutputEntry& entry, bool& taken);
Status TableElementEnd(OutputEntry& entry, bool& taken);

// Gives up the table being read: the input, the element engine and the
// output stack go back to its start tag, which is then read as ordinary
// content; in the writing pass the table's output so far is cut. 0, 2 when
// the journal cannot be rewound, 14 when the output cannot be cut.
Status AbandonTable();

// The conversion's end: the model releases a table still being read, and
// the scratch file is closed.
void EndTableEngine();

// Puts the table engine behind the output stack's and the scanner's hooks.
void InstallTableEngine();

}  // namespace sg2prs
