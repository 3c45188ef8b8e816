// The CALS model's own record of the tgroup being read: copies of the frame,
// the default cell of every column (for the tgroup, for a thead or tfoot, and
// for a row with its own rowsep), and the column and span specifications.
// It is one block of the conversion heap; its lists are heap nodes. Every
// release nulls what it frees, so releasing twice frees nothing twice.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/session/status.h"
#include "converter/tables/table_state.h"

namespace sg2prs {

// A colspec: the column it names and its width.
struct CalsColspec {
  char* Name;                 // colname, null when absent (never found by name)
  std::uint8_t ColumnNumber;  // 1-based
  std::uint16_t FixedWidth;   // 1/1200 inch
  std::uint16_t Proportion;   // shares of what the fixed widths leave
  CalsColspec* Next;
};

// The spanspec's separators: kCalsGiven with the ruling, or 0 when absent.
inline constexpr std::uint8_t kCalsGiven = 0x80;

// A spanspec: a named run of columns and its separators.
struct CalsSpanspec {
  char* Name;          // spanname
  std::uint8_t Start;  // 1-based columns of namest and nameend
  std::uint8_t End;
  std::uint8_t ColSep;  // kCalsGiven | right ruling in bits 3-5
  std::uint8_t RowSep;  // kCalsGiven | bottom ruling in bits 0-2
  CalsSpanspec* Next;
};

// One default cell per column; absent until made.
struct CalsDefaults {
  bool Present;
  TableCell Cells[kMaxTableColumns];
};

struct CalsGroup {
  std::uint8_t TopLeft;      // frame: top ruling in bits 0-2, left in bits 3-5
  std::uint8_t BottomRight;  // frame: bottom ruling in bits 0-2, right in bits 3-5
  std::uint8_t Separators;   // row separator bits 0-2, column separator bits 3-5
  CalsDefaults GroupDefaults;
  CalsDefaults HeadDefaults;  // present while a thead or tfoot is read
  CalsDefaults RowDefaults;   // present while a row with its own rowsep is read
  CalsColspec** CurrentList;  // searched first: &HeadColspecs inside thead and tfoot
  CalsColspec* GroupColspecs;
  CalsColspec* HeadColspecs;
  CalsSpanspec* Spanspecs;
  std::uint8_t ColspecCursor;  // columns the colspecs of the current list have passed
};

// The tgroup being read is the table engine's ActiveCalsGroup
// (table_state.h); null between tables.

// Makes a zeroed group (freeing one left over first); false when memory runs out.
bool MakeCalsGroup();
// Frees the group and everything it owns. Null does nothing.
void ReleaseCalsGroup();
// Frees a list's nodes and their names and empties the list.
void FreeColspecList(CalsColspec*& list);
void FreeSpanspecList();
// Frees the lists and default cells of the tgroup that the writing pass no
// longer needs; the group block itself stays.
void ReleaseCalsLists();

// A heap copy of an attribute value, or null when memory runs out.
char* CopyCalsName(std::string_view name);

// Inserts a colspec in name order (names compare after folding case); false when its name is in the list.
bool InsertColspec(CalsColspec*& list, CalsColspec* node);
bool InsertSpanspec(CalsSpanspec* node);

// The column number of a colspec name, looked up in the current list and
// then in the tgroup's; kTableEventRefused when neither has it.
Status FindColspecColumn(std::string_view name, std::uint8_t& column);
// The spanspec of a name; kTableEventRefused when none.
Status FindSpanspec(std::string_view name, const CalsSpanspec*& spanspec);

// Starts the default cells and colspec list of a thead or tfoot.
void MakeHeadDefaults();
// Ends them again: frees the current list and the head's defaults.
void ReleaseHeadList();

}  // namespace sg2prs
