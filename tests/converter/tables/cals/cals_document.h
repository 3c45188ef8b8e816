// A CALS tgroup as a test describes it: the structure that a document's
// markup gives, before any table model has read it. The grid calculator and
// the random table generator work on it.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace cals_test {

// An element's attributes in the order written.
using Attributes = std::vector<std::pair<std::string, std::string>>;

struct CalsEntry {
  std::string text;
  Attributes attributes;  // colname, namest, nameend, spanname, morerows, colsep, rowsep
};
struct CalsRow {
  Attributes attributes;
  std::vector<CalsEntry> entries;
};
struct CalsSection {
  std::vector<Attributes> colspecs;
  std::vector<CalsRow> rows;
};
struct CalsTgroup {
  Attributes attributes;  // cols, colsep, rowsep
  std::vector<Attributes> colspecs;
  std::vector<Attributes> spanspecs;
  std::optional<CalsSection> thead;
  std::optional<CalsSection> tfoot;  // before tbody
  CalsSection tbody;
  std::optional<CalsSection> tfootAfter;  // after tbody
};

// The value of an attribute, or null.
const std::string* FindAttribute(const Attributes& attributes, const std::string& name);

// What the table of a tgroup must look like.
struct ExpectedTable {
  int columns = 0;
  int headers = 0;
  std::vector<std::string> rows;  // RowPattern form: text, "H", "V", "_"
};

// An independent reading of CALS: columns from colspecs (colnum or the next
// column), entries placed by spanname, namest/nameend, colname or the next
// free column, morerows holding columns in the rows below (clipped at the
// section's end). Names match after case folding, the section's colspecs
// first. Valid tables only: no overlap, no entry past the last column.
ExpectedTable CalculateCalsGrid(const CalsTgroup& tgroup);

// A random valid tgroup of 1 to 8 columns with unique cell texts.
CalsTgroup RandomCalsTgroup(std::mt19937& random);

}  // namespace cals_test
