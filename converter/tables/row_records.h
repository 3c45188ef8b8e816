// The row scratch file: one record per finished row of the measuring pass,
// read back in order in the writing pass. A record is the row's RowFlags
// byte (not for HTML) and five bytes per column. Statuses: 0; 41 when the
// file cannot be made; kScratchFileFailed for a short write or read.
#pragma once

#include "converter/session/status.h"

namespace platform {
class ScratchFile;
}

namespace sg2prs {

// Makes a new scratch file for the table (closing one still open).
Status CreateTableScratchFile();
// Closes it when open; nothing stays on disk.
void CloseTableScratchFile();
// Back to the first record, with an empty grid: the head and the rows read
// the records from the start.
Status RewindTableScratchFile();

// Writes the current row's record, ages the grid into the next row's start
// and goes back to column 0. A row of joined cells only (not begun by the
// engine itself) is not written and Row goes back.
Status WriteRowRecord();
// Reads the next record into Grid, RowFlags, FirstCell and LastCell.
Status ReadRowRecord();

// The file the table engine writes its records to. Tests put one of their
// own in its place (ScratchFileScope).
extern platform::ScratchFile* TableScratchFile;

}  // namespace sg2prs
