// The table conversion state of a conversion. The driver makes it zeroed
// before the mapping file is bound and releases it in the teardown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/engine/engine_state.h"
#include "converter/instance/table_hooks.h"
#include "converter/io/document_input.h"
#include "converter/output/table_hooks.h"
#include "converter/session/status.h"
#include "converter/tables/cals/cals_frame.h"
#include "converter/tables/table_model.h"

namespace platform {
class ScratchFile;
}

namespace sg2prs {

inline constexpr std::uint32_t kElementNameSize = 102;  // 101 characters and the NUL

// No table has more columns; a row is at most this many cells.
inline constexpr std::uint8_t kMaxTableColumns = 64;
// Lengths are in 1/1200 inch; a table is this wide unless it says otherwise.
inline constexpr std::uint16_t kStandardTableWidth = 7800;

// Flags.
inline constexpr std::uint16_t kHeadPending = 0x0001;  // HTML: the head waits for the first row

// Event of an element that is no model element.
inline constexpr std::uint8_t kNoTableEvent = 0xFF;
// FirstCell and LastCell of a row without real cells.
inline constexpr std::uint8_t kNoCell = 0xFF;
// AdvanceToColumn's target for a single step.
inline constexpr std::uint8_t kOneColumnStep = 255;

// RowFlags.
inline constexpr std::uint8_t kRowStartSeen = 0x01;  // the model's row element opened the row
inline constexpr std::uint8_t kRowEndSeen = 0x02;    // ... and closed it

// Ruling codes: three bits each.
inline constexpr std::uint8_t kRuleNone = 0, kRuleSingle = 1, kRuleDouble = 2, kRuleThick = 5;

// One column of a row: in the grid, among a model's default cells and in the
// row records. Five bytes, in this order, also in the scratch file.
struct TableCell {
  std::uint8_t Span;      // bits 0-6 the columns covered; kJoined
  std::uint8_t RowsLeft;  // rows covered from this one on (1: this row only)
  std::uint8_t Before;    // bits 0-2 top ruling, bits 3-5 left ruling
  std::uint8_t After;     // bits 0-2 bottom ruling, bits 3-5 right ruling
  std::uint8_t CellFlags;
};
static_assert(sizeof(TableCell) == 5);

inline constexpr std::uint8_t kSpanMask = 0x7F;
inline constexpr std::uint8_t kJoined = 0x80;  // covered by a cell of an earlier row
// CellFlags.
inline constexpr std::uint8_t kFiller = 0x01;  // a default cell put in a gap
inline constexpr std::uint8_t kRowEnd = 0x02;  // HTML: the last cell the row's element placed

// The columns a cell covers; a span of 0 counts as 1.
inline std::uint8_t CellSpan(const TableCell& cell) {
  const std::uint8_t span = cell.Span & kSpanMask;
  return span ? span : 1;
}
inline bool IsJoined(const TableCell& cell) { return (cell.Span & kJoined) != 0; }

// How the table's start is reached again. A short table is rewound to it
// through the journal's records of its reading; once those grow long, the
// engine's state at the start is kept aside (an engine checkpoint), the
// journal drops them step by step, and the checkpoint is restored instead.
enum class TableStart : std::uint8_t {
  Rewound,    // not kept (yet)
  Kept,       // kept as a checkpoint
  CannotKeep  // the checkpoint could not be taken: rewound to
};

// The table engine's state; how the input is being read (the pass) is in
// the output stage's TableReading, and the tag's attributes in the scan's
// record, since those stages read them too.
struct TableState {
  std::uint16_t Flags;
  const char* Cursor;                  // LookupTableKeyword reads from here
  char ElementName[kElementNameSize];  // the element being opened or closed
  const char* AttributeValue;          // of the attribute NextTableAttribute returned last
  std::uint16_t ValueLength;

  // The table being read.
  InputMark TableInput;              // its start tag's first byte: both passes read from here
  JournalPosition TableJournalMark;  // the journal at that tag
  TableStart StartKept;
  std::int32_t TableOutputDepth;     // the output stack's top before its entry
  std::int64_t TableOutputStart;     // the output when the measuring pass began
  std::uint8_t Abandoned;            // the next match finds no model element
  std::uint8_t TableEvent;           // start event of the active model's table element
  std::uint16_t OpenLevels;          // a bit per model level open inside the table
  std::uint8_t Event;                // of the element being handled; kNoTableEvent for none
  std::uint8_t State;                // of the model's state machine; 0 outside a table
  const TableModelElement* Element;  // matched last; null when none
  const TableAttribute* Attribute;   // of the attribute returned last; null when unknown

  std::int32_t Row;            // the current row; -1 before the first
  std::int32_t LastRow;        // the table's last row; -1 none
  std::uint8_t RowOpen;        // measuring pass: a row is begun and not yet written
  std::int32_t RowStartsSent;  // writing pass: rows whose start counts as given
  std::int32_t RowEndsSent;    // writing pass: rows whose end the engine wrote
  std::uint8_t RowFlags;
  std::uint16_t Widths[kMaxTableColumns];
  std::uint8_t HtmlNesting;  // HTML: open HTML tables, nested ones included
  std::uint8_t Columns;
  std::uint8_t Column;     // 0-based
  std::uint8_t FirstCell;  // writing pass: the row's first column not joined
  std::uint8_t LastCell;   // measuring: just past the cell placed last; writing: the row's last column not joined
  TableCell* Defaults;     // per column: the model's cells that fill gaps; null outside a table
  TableCell* LastPlaced;   // the Grid entry PlaceTableCell wrote last; null after a row record
  TableCell Grid[kMaxTableColumns];  // the current row
  platform::ScratchFile* Scratch;    // the row records; null when closed
  std::int32_t HeaderRows;
  std::uint8_t GridRulings;  // bits 0-2 horizontal, bits 3-5 vertical
  std::uint8_t BoxRuling;
  // The first scratch or output failure of the table's writers: kept so that
  // a handler that drops it cannot hide it.
  Status Failure;
  const TableModel* Model;  // the active model; null when none
};

extern TableState* Tables;

// The table models' blocks of the table being read; each model file defines
// its own.
struct CalsGroup;
struct CtblBlock;
struct GridBlock;
struct HtmlBlock;
struct SwBlock;

// Element ids whose match with the active model's elements can be kept, and
// models with few enough elements for a match to be kept in a byte.
inline constexpr std::size_t kKeptMatchIds = 32768;
inline constexpr std::size_t kKeptMatchIndexes = 250;

// What the table engine keeps process-wide beside the TableState, in one
// record; every field has its start value as its initializer.
struct TableEngineState {
  // The match of each element id with the active model's elements: 0 not
  // looked up yet, 1 no model element, else 2 plus the index of its model
  // element. The model and the LGC file do not change while a scan runs.
  std::uint8_t KeptMatches[kKeptMatchIds] = {};
  // Whether the engine may imply an element that begins a table of the
  // active model: 0 not looked at yet, 1 no, 2 yes.
  std::uint8_t TableElementImplied = 0;
  // Each model's block, from a table's start in the measuring pass to its
  // end in the writing pass; null between tables. CALS keeps the frame of
  // the last table or informaltable element besides, for the tgroups that
  // follow.
  CalsGroup* ActiveCalsGroup = nullptr;
  CalsFrame CalsFrameBytes = {};
  CtblBlock* ActiveCtblBlock = nullptr;
  GridBlock* ActiveGridBlock = nullptr;
  HtmlBlock* ActiveHtmlBlock = nullptr;
  SwBlock* ActiveSwBlock = nullptr;
};

extern TableEngineState TableEngine;

// The table engine's start state: no TableState, the record cleared.
void ResetTableState();

}  // namespace sg2prs
