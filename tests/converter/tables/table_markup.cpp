/*
 * Parses converter output back into tables for the tests. The text is split into pieces at CR LF
 * CR LF, and a four-state walk (outside, table, row, cell) checks the order of the table pieces,
 * reads each head into a MarkupTable and gathers cells with their kind and text. Text outside
 * tables is kept in order, with a numbered marker per table, and the first misplaced piece stops
 * the walk with its reason in error. RowPattern and RowPatterns reduce rows to short strings for
 * comparison.
 */
#include "tests/converter/tables/table_markup.h"

#include <cstdlib>

namespace sg2prs::testing_tables {

namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";
constexpr std::string_view kTableBegin = "@Z_TBL_BEG = ";
constexpr std::string_view kHeadStart = "VERSION(7), COLUMNS(";
constexpr std::string_view kGutters = "HGUTTER(.03), VGUTTER(.05)";
constexpr std::string_view kRowBegin = "@Z_TBL_ROW_BEG =";
constexpr std::string_view kRowEnd = "@Z_TBL_ROW_END =";
constexpr std::string_view kCellBegin = "@Z_TBL_CELL_BEG =";
constexpr std::string_view kCellEnd = "@Z_TBL_CELL_END =";
constexpr std::string_view kTableEnd = "@Z_TBL_END =";
// It has no trailing blank, so the bare HJOINED form matches too; the blank of other cells is
// checked separately.
constexpr std::string_view kCellText = "@Table Text =";

// One leading separator is skipped and a final empty piece is dropped, but empty pieces between
// separators are kept. A separator, A, two separators, then B gives A, an empty piece and B.
std::vector<std::string_view> SplitPieces(std::string_view output) {
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  if (output.substr(0, kSeparator.size()) == kSeparator) at = kSeparator.size();
  while (at <= output.size()) {
    const std::size_t next = output.find(kSeparator, at);
    if (next == std::string_view::npos) {
      if (at < output.size()) pieces.push_back(output.substr(at));
      break;
    }
    pieces.push_back(output.substr(at, next - at));
    at = next + kSeparator.size();
  }
  return pieces;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "NAME(value)" fields after the gutters, separated by ", ".
std::string ReadHead(std::string_view head, MarkupTable& table) {
  // The fields must come in a fixed order: VERSION and COLUMNS, DIMENSION and COLWIDTHS, then the
  // gutters. Whatever follows the gutters is kept whole in headTail and also read field by field.
  if (!StartsWith(head, kHeadStart)) return "head does not start with VERSION(7), COLUMNS(";
  head.remove_prefix(kHeadStart.size());
  const std::size_t close = head.find(')');
  if (close == std::string_view::npos) return "COLUMNS unclosed";
  // atoi gives 0 for a count that is not a number, so such a head still parses.
  table.columns = std::atoi(std::string(head.substr(0, close)).c_str());
  head.remove_prefix(close + 1);
  constexpr std::string_view kWidths = ", DIMENSION(IN), COLWIDTHS(";
  if (!StartsWith(head, kWidths)) return "no DIMENSION and COLWIDTHS";
  head.remove_prefix(kWidths.size());
  const std::size_t widthsEnd = head.find(')');
  if (widthsEnd == std::string_view::npos) return "COLWIDTHS unclosed";
  std::string_view widths = head.substr(0, widthsEnd);
  // Widths stay as written text: "3.25,3.25" gives two entries, and a trailing comma adds no empty
  // entry.
  while (!widths.empty()) {
    const std::size_t comma = widths.find(',');
    table.widths.emplace_back(widths.substr(0, comma));
    widths = comma == std::string_view::npos ? std::string_view{} : widths.substr(comma + 1);
  }
  head.remove_prefix(widthsEnd + 1);
  if (!StartsWith(head, ", ") || !StartsWith(head.substr(2), kGutters)) return "no gutters";
  head.remove_prefix(2 + kGutters.size());
  table.headTail = std::string(head);
  while (!head.empty()) {
    if (!StartsWith(head, ", ")) return "head field not after \", \"";
    head.remove_prefix(2);
    // Each field is NAME(value). A two-letter name starting with L is an edge override kept whole,
    // such as L2(R1C0..R1C1); any other unknown name is an error.
    const std::size_t open = head.find('('), end = head.find(')');
    if (open == std::string_view::npos || end == std::string_view::npos || end < open) return "bad head field";
    const std::string name(head.substr(0, open));
    const std::string value(head.substr(open + 1, end - open - 1));
    if (name == "HEADERS")
      table.headers = std::atoi(value.c_str());
    else if (name == "BOX")
      table.box = value;
    else if (name == "HGRID")
      table.hgrid = value;
    else if (name == "VGRID")
      table.vgrid = value;
    else if (name.size() == 2 && name[0] == 'L')
      table.overrides.push_back(std::string(head.substr(0, end + 1)));
    else
      return "unknown head field " + name;
    head.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace

// fail returns a copy of markup with the reason set, so everything read before the error comes
// back with it.
Markup ReadMarkup(std::string_view output, bool textAfterTables) {
  Markup markup;
  enum { kOutside, kInTable, kInRow, kInCell } where = kOutside;
  MarkupTable* table = nullptr;
  MarkupCell* cell = nullptr;
  bool cellTextSeen = false;
  auto fail = [&markup](std::string why) {
    markup.error = std::move(why);
    return markup;
  };
  for (std::string_view piece : SplitPieces(output)) {
    if (StartsWith(piece, kTableBegin)) {
      if (where != kOutside) return fail("table begins inside a table");
      markup.tables.emplace_back();
      // table and cell point into vectors. A table begins only outside any table, and a cell's row
      // grows only as that cell is added, so each pointer is set again right after its vector
      // grows.
      table = &markup.tables.back();
      if (std::string why = ReadHead(piece.substr(kTableBegin.size()), *table); !why.empty()) return fail(why);
      // Markers count from 1: the first table leaves "<table 1>" among the outside texts.
      markup.outside.push_back("<table " + std::to_string(markup.tables.size()) + ">");
      where = kInTable;
    } else if (piece == kRowBegin) {
      if (where != kInTable) return fail("row begins outside a table or inside a row");
      table->rows.emplace_back();
      where = kInRow;
    } else if (StartsWith(piece, kCellBegin)) {
      if (where != kInRow) return fail("cell begins outside a row");
      std::string_view rest = piece.substr(kCellBegin.size());
      auto& row = table->rows.back();
      row.emplace_back();
      cell = &row.back();
      cellTextSeen = false;
      // The cell's text piece follows the begin on its own.
      if (rest == " HJOINED")
        cell->kind = MarkupCell::kHJoined;
      else if (rest == " VJOINED")
        cell->kind = MarkupCell::kVJoined;
      else if (!rest.empty())
        return fail("unknown cell begin");
      where = kInCell;
    } else if (StartsWith(piece, kCellText)) {
      // A second text piece in the same cell is refused; later non-table pieces count as content.
      if (where != kInCell || cellTextSeen) return fail("cell text outside a cell begin");
      cellTextSeen = true;
      std::string_view rest = piece.substr(kCellText.size());
      if (cell->kind == MarkupCell::kHJoined) {
        if (!rest.empty()) return fail("HJOINED cell with text");
      } else {
        // Plain and VJOINED cells need the blank after '='. A VJOINED cell must then stay empty,
        // which the cell end checks.
        if (!StartsWith(rest, " ")) return fail("cell text without its blank");
        cell->text = std::string(rest.substr(1));
      }
    } else if (piece == kCellEnd) {
      if (where != kInCell) return fail("cell end outside a cell");
      if (!cellTextSeen) return fail("cell without its text piece");
      if (cell->kind != MarkupCell::kText && !cell->text.empty()) return fail("joined cell with content");
      where = kInRow;
    } else if (piece == kRowEnd) {
      if (where != kInRow) return fail("row end outside a row");
      // A row end directly after a row begin fails.
      if (table->rows.back().empty()) return fail("empty row");
      where = kInTable;
    } else if (StartsWith(piece, kTableEnd)) {
      // White space between elements after the table is the rules' output.
      const std::string_view rest = piece.substr(kTableEnd.size());
      // Text after the end marker is checked before the state and, when allowed, joins the outside
      // texts.
      if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        if (!textAfterTables) return fail("text after the table end");
        markup.outside.emplace_back(rest);
      }
      if (where != kInTable) return fail("table end inside a row or outside a table");
      where = kOutside;
    } else if (StartsWith(piece, "@Z_TBL")) {
      return fail("unknown table piece " + std::string(piece));
    } else if (where == kInCell) {
      if (!cellTextSeen) return fail("cell content before its text");
      if (!cell->text.empty()) cell->text += '|';
      cell->text += std::string(piece);
    } else if (where == kOutside) {
      markup.outside.emplace_back(piece);
    } else {
      return fail("text between cells: " + std::string(piece));
    }
  }
  // Output that ends before the table end marker fails.
  if (where != kOutside) return fail("table left open");
  return markup;
}

// Each cell becomes one token, with tokens joined by blanks: a text cell "a", an empty cell and an
// HJOINED cell give "a _ H".
std::string RowPattern(const std::vector<MarkupCell>& row) {
  std::string pattern;
  for (const MarkupCell& cell : row) {
    if (!pattern.empty()) pattern += ' ';
    switch (cell.kind) {
      case MarkupCell::kHJoined: pattern += 'H'; break;
      case MarkupCell::kVJoined: pattern += 'V'; break;
      case MarkupCell::kText: pattern += cell.text.empty() ? "_" : cell.text; break;
    }
  }
  return pattern;
}

std::vector<std::string> RowPatterns(const MarkupTable& table, bool trimmed) {
  std::vector<std::string> rows;
  // Each row is copied, so trimming leaves the table as read. With trimmed set, trailing blanks,
  // CR and LF are cut: "x \r\n" becomes "x", and an all-blank text becomes empty and shows as "_".
  for (std::vector<MarkupCell> row : table.rows) {
    if (trimmed)
      for (MarkupCell& cell : row) cell.text.erase(cell.text.find_last_not_of(" \r\n") + 1);
    rows.push_back(RowPattern(row));
  }
  return rows;
}

}  // namespace sg2prs::testing_tables
