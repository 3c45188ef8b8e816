/*
 * Plays a table model through both of the engine's passes, tag by tag: in the measuring pass the
 * handlers write row records, and the table element's end switches to the writing pass. In the
 * writing pass, text between tags goes to the output. Convert runs the same tags twice over the
 * shared Tables, TableReading and CurrentScan state, opening the output file only for the second
 * run. Records reads back the measuring pass's scratch file. The free helpers build the expected
 * output as lists of pieces, so tests can compare them.
 */
#include "tests/converter/tables/pass_harness.h"

#include <cstring>
#include <sstream>

#include "converter/io/script_output.h"
#include "converter/tables/row_records.h"
#include "converter/tables/table_passes.h"
#include "converter/tables/table_services.h"
#include "platform/scratch_file.h"

namespace sg2prs {

bool operator==(const TableCell& a, const TableCell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const TableCell& cell) {
  std::ostringstream out;
  out << '{' << int(cell.Span) << ',' << int(cell.RowsLeft) << ',' << int(cell.Before) << ',' << int(cell.After) << ','
      << int(cell.CellFlags) << '}';
  return out.str();
}

std::string Describe(const std::vector<TableCell>& cells) {
  std::string text;
  for (const TableCell& cell : cells) text += Describe(cell);
  return text;
}

// Every output piece is preceded by CR LF CR LF, so joining a piece list this way gives the
// expected bytes.
std::string Pieces(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += "\r\n\r\n" + piece;
  return text;
}

// A written cell is three pieces: its begin marker, its text and its end marker.
std::vector<std::string> CellPieces(const std::string& text) {
  return {"@Z_TBL_CELL_BEG =", "@Table Text = " + text, "@Z_TBL_CELL_END ="};
}

std::vector<std::string> VJoinedPieces() {
  return {"@Z_TBL_CELL_BEG = VJOINED", "@Table Text = ", "@Z_TBL_CELL_END ="};
}

// One triple for each of the `count` cells covered by a horizontal span.
std::vector<std::string> HJoinedPieces(int count) {
  std::vector<std::string> pieces;
  for (int i = 0; i < count; ++i)
    pieces.insert(pieces.end(), {"@Z_TBL_CELL_BEG = HJOINED", "@Table Text =", "@Z_TBL_CELL_END ="});
  return pieces;
}

// Joins piece lists, so an expected row reads as CellPieces("a") + HJoinedPieces(1).
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void PassHarness::SetUp() {
  // The heap must be empty when state_ releases it; a block a model leaves behind fails the test.
  state_.MakeTables();
  state_.ExpectEmptyHeap("a model block was not released");
}

void PassHarness::TearDown() { state_.Release(); }

void PassHarness::Install(const TableModel& model) {
  // A table still being read ends, as at the end of a conversion.
  EndTableEngine();
  *Tables = TableState{};
  Tables->Model = &model;
  Tables->TableEvent = model.TableEvent;
  // The pass lives in TableReading rather than in Tables, so it is set after the reset.
  TableReading.Pass = kMeasuringPass;
}

Status PassHarness::Run(std::string_view tags) {
  for (std::size_t at = 0; at < tags.size();) {
    const std::size_t open = tags.find('<', at);
    if (TableReading.Pass == kWritingPass) {
      // Only the writing pass writes text. When there is no further '<', npos takes the rest of
      // the tags.
      const std::string text(tags.substr(at, open == std::string_view::npos ? open : open - at));
      if (const Status status = PutOutputString(text.c_str()); status != kOk) return status;
    }
    if (open == std::string_view::npos) break;
    const std::size_t close = tags.find('>', open);
    if (close == std::string_view::npos) break;
    if (const Status status = Tag(tags.substr(open + 1, close - open - 1)); status != kOk) return status;
    at = close + 1;
  }
  return kOk;
}

Status PassHarness::Convert(std::string_view tags, std::string& output) {
  // The first run is the measuring pass. It must end the table, because only that end sets the
  // writing pass.
  if (const Status status = Run(tags); status != kOk) return status;
  if (TableReading.Pass != kWritingPass) return kTableEventRefused;  // the table did not end
  state_.CreateOutput(dir_ / "out.txt");
  // The second run plays the same tags in the writing pass, with the output file open.
  Status status = Run(tags);
  // A failure the handlers recorded in Tables without returning it still makes the conversion
  // fail.
  if (status == kOk && Tables->Failure != kOk) status = Tables->Failure;
  // The output is read before CloseFiles, while the file is still in place.
  output = state_.Output();
  state_.CloseFiles();
  return status;
}

// "name a=1 b="x y"" or "/name": the name goes to ElementName, the
// attributes to the tag list as the scanner leaves them.
Status PassHarness::Tag(std::string_view tag) {
  const bool end = !tag.empty() && tag[0] == '/';
  if (end) tag.remove_prefix(1);
  std::size_t at = tag.find(' ');
  const std::string name(tag.substr(0, at));
  std::strncpy(Tables->ElementName, name.c_str(), kElementNameSize - 1);
  attributes_.clear();
  while (at != std::string_view::npos && at < tag.size()) {
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at == tag.size()) break;
    const std::size_t equals = tag.find('=', at);
    const std::string_view attribute = tag.substr(at, equals - at);
    std::string_view value;
    if (equals + 1 < tag.size() && tag[equals + 1] == '"') {
      const std::size_t quote = tag.find('"', equals + 2);
      value = tag.substr(equals + 2, quote - equals - 2);
      at = quote + 1;
    } else {
      const std::size_t blank = tag.find(' ', equals);
      value = tag.substr(equals + 1, blank == std::string_view::npos ? std::string_view::npos : blank - equals - 1);
      at = blank;
    }
    attributes_.insert(attributes_.end(), attribute.begin(), attribute.end());
    attributes_.push_back(0);
    attributes_.insert(attributes_.end(), value.begin(), value.end());
    attributes_.push_back(0);
  }
  attributes_.push_back(0);
  // The attribute list goes to CurrentScan here, not to Tables as in the measuring harness.
  CurrentScan.NextAttribute = attributes_.data();
  return Event(end);
}

// The engine's element start and end in the measuring pass: tables nested
// in an HTML table are counted and their elements pass by.
Status PassHarness::Event(bool end) {
  TableState& t = *Tables;
  MatchTableElement(end);
  if (t.Model->HtmlRules) {
    // A table element's end event is its start event plus one; a table nested in an HTML cell is
    // counted and suppressed.
    const bool tableEvent = t.Event == t.TableEvent + (end ? 1 : 0);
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
  if (StepTableStateMachine() != kOk) return kTableEventRefused;
  // The handler's own failure is returned as it stands, and the pass does not switch.
  if (const Status status = t.Element->Handler(); status != kOk) return status;
  // The table's end switches the passes: measured, it is read again.
  if (end && t.Event == t.TableEvent + 1 && t.HtmlNesting == 0) {
    // Measuring leads to writing and writing to no table pass. State goes back to 0 so the writing
    // pass starts the state machine afresh, and only the outermost table's end, at nesting 0,
    // switches.
    TableReading.Pass = TableReading.Pass == kMeasuringPass ? kWritingPass : kNoTablePass;
    t.State = 0;
  }
  return kOk;
}

std::vector<RowRecord> PassHarness::Records() const {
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
