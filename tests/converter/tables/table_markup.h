// Reads tagged-text output back into its tables: each table's head fields
// and its rows of cells, and the paragraphs around them. Reading fails on
// any table piece that is unbalanced or out of place, so a test that reads
// its output also checks that the markup is well formed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sg2prs::testing_tables {

struct MarkupCell {
  enum Kind { kText, kHJoined, kVJoined } kind = kText;
  std::string text;  // a text cell's content, every piece of it
  bool operator==(const MarkupCell&) const = default;
};

struct MarkupTable {
  int columns = 0;
  std::vector<std::string> widths;     // COLWIDTHS, as written
  int headers = 0;                     // HEADERS, 0 when absent
  std::string box, hgrid, vgrid;       // the words, empty when absent
  std::vector<std::string> overrides;  // "L0(R0C1..R1C1)" ...
  std::string headTail;                // the head after "VGUTTER(.05)"
  std::vector<std::vector<MarkupCell>> rows;
};

struct Markup {
  std::vector<MarkupTable> tables;
  // The pieces outside tables, in order; "<table N>" stands for the Nth table.
  std::vector<std::string> outside;
  std::string error;  // empty when the output read cleanly
};

// `textAfterTables` takes text on a table end's line as text outside the
// table: content that no rule gives a paragraph of its own (such as a table
// converted as content, around a table inside one of its cells) follows the
// table there.
Markup ReadMarkup(std::string_view output, bool textAfterTables = false);

// A row as a compact pattern: a cell's text, "H" for HJOINED, "V" for
// VJOINED, "_" for an empty text cell; separated by blanks.
std::string RowPattern(const std::vector<MarkupCell>& row);
// Every row of a table as its pattern. `trimmed` takes each text cell's
// trailing white space off first: an entry whose end tag is omitted keeps
// the line end and indentation before the next tag as its text.
std::vector<std::string> RowPatterns(const MarkupTable& table, bool trimmed = false);

}  // namespace sg2prs::testing_tables
