/*
 * Drives a table model's handlers through the measuring pass on a TableState that lives in a
 * per-test conversion heap. Run cuts each tag into ElementName and a NUL-separated attribute list;
 * Event matches it to a model element, applies the HTML nesting filter, steps the state machine
 * and calls the element's handler. Records then rewinds the scratch file the handlers wrote and
 * cuts it back into rows. Install must precede Run. TearDown runs the model's end hook for a table
 * still open, so the heap can be checked empty.
 */
#include "tests/converter/tables/measure_harness.h"

#include <cstring>
#include <sstream>

#include "converter/session/conversion_heap.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_services.h"
#include "platform/scratch_file.h"

namespace sg2prs {

// Compares the two cells' raw bytes.
bool operator==(const TableCell& a, const TableCell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const TableCell& cell) {
  std::ostringstream out;
  // Prints the fields as small integers, because uint8 fields would otherwise print as characters.
  out << '{' << int(cell.Span) << ',' << int(cell.RowsLeft) << ',' << int(cell.Before) << ',' << int(cell.After)
      << ',' << int(cell.CellFlags) << '}';
  return out.str();
}

std::string Describe(const std::vector<TableCell>& cells) {
  std::string text;
  for (const TableCell& cell : cells) text += Describe(cell);
  return text;
}

void MeasureHarness::SetUp() {
  ConversionHeap = platform::Heap::Create();
  ASSERT_NE(ConversionHeap, nullptr);
  Tables = ConversionHeap->New<TableState>();
  ASSERT_NE(Tables, nullptr);
}

void MeasureHarness::TearDown() {
  // The end hook must run before the state is freed, so the model can release its blocks;
  // otherwise the LiveBlocks check below fails.
  if (Tables->Model && Tables->Pass != kNoTablePass) Tables->Model->TableEndHook();
  CloseTableScratchFile();
  ConversionHeap->Free(Tables);
  Tables = nullptr;
  EXPECT_EQ(ConversionHeap->LiveBlocks(), 0u) << "a model block was not released";
  platform::Heap::Destroy(ConversionHeap);
  ConversionHeap = nullptr;
}

void MeasureHarness::Install(const TableModel& model) {
  // A table still being read is abandoned, as the engine would.
  if (Tables->Model && Tables->Pass != kNoTablePass) Tables->Model->TableEndHook();
  CloseTableScratchFile();
  *Tables = TableState{};
  Tables->Model = &model;
  Tables->TableEvent = model.TableEvent;
  Tables->Pass = kMeasuringPass;
}

Status MeasureHarness::Run(std::string_view tags) {
  // Text between tags is skipped. A '<' without a closing '>' ends the run with kOk.
  for (std::size_t at = tags.find('<'); at != std::string_view::npos; at = tags.find('<', at)) {
    const std::size_t close = tags.find('>', at);
    if (close == std::string_view::npos) break;
    if (const Status status = Tag(tags.substr(at + 1, close - at - 1)); status != kOk) return status;
    at = close + 1;
  }
  return kOk;
}

// "name a=1 b="x y"" or "/name": the name goes to ElementName, the
// attributes to the tag list as the scanner leaves them.
Status MeasureHarness::Tag(std::string_view tag) {
  const bool end = !tag.empty() && tag[0] == '/';
  if (end) tag.remove_prefix(1);
  // The name ends at the first blank; with no blank, npos takes the whole tag as the name.
  std::size_t at = tag.find(' ');
  const std::string name(tag.substr(0, at));
  // strncpy pads the rest of the name buffer with NULs, so a shorter name leaves nothing of the
  // one before.
  std::strncpy(Tables->ElementName, name.c_str(), kElementNameSize - 1);
  attributes_.clear();
  while (at != std::string_view::npos && at < tag.size()) {
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at == tag.size()) break;
    const std::size_t equals = tag.find('=', at);
    const std::string_view attribute = tag.substr(at, equals - at);
    std::string_view value;
    // A quoted value runs to the next quote and may hold blanks; scanning resumes just past that
    // quote.
    if (equals + 1 < tag.size() && tag[equals + 1] == '"') {
      const std::size_t quote = tag.find('"', equals + 2);
      value = tag.substr(equals + 2, quote - equals - 2);
      at = quote + 1;
    } else {
      // An unquoted value runs to the next blank; at the end of the tag, at becomes npos and ends
      // the loop.
      const std::size_t blank = tag.find(' ', equals);
      value = tag.substr(equals + 1, blank == std::string_view::npos ? std::string_view::npos : blank - equals - 1);
      at = blank;
    }
    attributes_.insert(attributes_.end(), attribute.begin(), attribute.end());
    attributes_.push_back(0);
    attributes_.insert(attributes_.end(), value.begin(), value.end());
    attributes_.push_back(0);
  }
  // For `cell cspan=2 tbord="t d"` the list is cspan NUL 2 NUL tbord NUL t d NUL, and this NUL
  // ends it.
  attributes_.push_back(0);
  // Points into attributes_, so the list stays valid only until the next Tag.
  Tables->NextAttribute = attributes_.data();
  return Event(end);
}

// The engine's element start and end in the measuring pass: tables nested
// in an HTML table are counted and their elements pass by.
Status MeasureHarness::Event(bool end) {
  TableState& t = *Tables;
  MatchTableElement(end);
  if (t.Model->HtmlRules) {
    // The end event of an element is its start event plus one, so this flags the table element's
    // own start or end.
    const bool tableEvent = t.Event == t.TableEvent + (end ? 1 : 0);
    // With HtmlNesting at 2, a td passes by, the first </table> drops the count to 1 and also
    // passes by, and only the next </table> reaches the handler.
    if (tableEvent && !end && t.HtmlNesting != 0) {
      ++t.HtmlNesting;
      t.Event = kNoTableEvent;
    } else if (tableEvent && end && t.HtmlNesting > 1) {
      --t.HtmlNesting;
      t.Event = kNoTableEvent;
    } else if (t.HtmlNesting > 1) {
      t.Event = kNoTableEvent;
    }
  }
  if (t.Event == kNoTableEvent) return kOk;
  // A refused step never reaches the handler and is reported as kTableEventRefused, whatever the
  // step returned.
  if (StepTableStateMachine() != kOk) return kTableEventRefused;
  return t.Element->Handler();
}

std::vector<RowRecord> MeasureHarness::Records() const {
  std::vector<RowRecord> rows;
  platform::ScratchFile* file = Tables->Scratch;
  if (!file || !file->Rewind()) return rows;
  const bool html = Tables->Model->HtmlRules;
  for (;;) {
    RowRecord row;
    // Non-HTML records begin with a flags byte; a failed read here means the file has ended.
    if (!html && !file->ReadExact(&row.Flags, 1)) break;
    TableCell cell;
    bool ended = false;
    // With Columns 2 a non-HTML file is flags, cell, cell per row. An HTML row runs until a cell
    // flagged kRowEnd.
    while (!ended && (html || row.Cells.size() < Tables->Columns) && file->ReadExact(&cell, sizeof cell)) {
      row.Cells.push_back(cell);
      ended = html && (cell.CellFlags & kRowEnd);
    }
    if (row.Cells.empty()) break;
    rows.push_back(row);
    // An HTML row cut short by the end of the file is kept, but it is the last row.
    if (html && !ended) break;
  }
  return rows;
}

}  // namespace sg2prs
