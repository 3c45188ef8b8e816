// Expected table markup, written from the rules of the markup: a table's
// pieces from its head and its rows of cells, and the bytes they make.
#pragma once

#include <string>
#include <vector>

namespace sg2prs::testing_tables {

// Cells of Table's rows that hold no text: covered from the cell above, or
// from the cell to the left.
inline const std::string kVJoinedCell = "(VJOINED)";
inline const std::string kHJoinedCell = "(HJOINED)";

// The pieces of a table: its head, then each row's cells with their texts
// ("" for an empty or filler cell; kVJoinedCell, kHJoinedCell), then the end.
inline std::vector<std::string> Table(const std::string& head, const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> pieces = {head};
  for (const auto& row : rows) {
    pieces.push_back("@Z_TBL_ROW_BEG =");
    for (const std::string& text : row) {
      if (text == kVJoinedCell) {
        pieces.insert(pieces.end(), {"@Z_TBL_CELL_BEG = VJOINED", "@Table Text = ", "@Z_TBL_CELL_END ="});
      } else if (text == kHJoinedCell) {
        pieces.insert(pieces.end(), {"@Z_TBL_CELL_BEG = HJOINED", "@Table Text =", "@Z_TBL_CELL_END ="});
      } else {
        pieces.insert(pieces.end(), {"@Z_TBL_CELL_BEG =", "@Table Text = " + text, "@Z_TBL_CELL_END ="});
      }
    }
    pieces.push_back("@Z_TBL_ROW_END =");
  }
  pieces.push_back("@Z_TBL_END =");
  return pieces;
}

// A head without headers, box or overrides, unless `rules` gives them.
inline std::string HeadOf(int columns, const std::string& widths,
                          const std::string& rules = ", HGRID(Single), VGRID(Single)") {
  return "@Z_TBL_BEG = VERSION(7), COLUMNS(" + std::to_string(columns) + "), DIMENSION(IN), COLWIDTHS(" + widths +
         "), HGUTTER(.03), VGUTTER(.05)" + rules;
}

// The bytes of a table's pieces, each after CR LF CR LF.
inline std::string Written(const std::vector<std::string>& pieces) {
  std::string bytes;
  for (const std::string& piece : pieces) bytes += "\r\n\r\n" + piece;
  return bytes;
}

}  // namespace sg2prs::testing_tables
