/*
 * Computes the table a CALS tgroup should become, and makes random tgroups to test against it.
 * CalculateCalsGrid reads cols, maps colspec names to columns and spanspec names to column ranges,
 * then walks the sections with heading rows first. It writes each row as a pattern of
 * space-separated cells: the entry's text, _ for an empty or uncovered column, H for a column a
 * span covers, and V for one a morerows entry above still holds. RandomCalsTgroup and Generator
 * use only names that their colspecs and spanspecs define, because the calculator's lookups call
 * at().
 */
#include "cals_document.h"

#include <cstdlib>
#include <map>

namespace cals_test {

namespace {

// The model writes a tfoot that comes before tbody where it stands, and
// counts its rows as heading rows. CALS itself puts the footing rows at the
// table's foot; set this to false to calculate that reading.
constexpr bool kTfootBeforeBodyStaysOnTop = true;

// Folds ASCII capitals only, so "C1" and "c1" name the same column.
std::string Fold(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// A missing attribute counts as 0, and atoi also gives 0 for text such as "x".
int Number(const std::string* text) { return text ? std::atoi(text->c_str()) : 0; }

// Colspec names to 1-based columns: colnum, or the column after the last.
std::map<std::string, int> ColumnNames(const std::vector<Attributes>& colspecs) {
  std::map<std::string, int> names;
  int column = 0;
  for (const Attributes& colspec : colspecs) {
    const std::string* colnum = FindAttribute(colspec, "colnum");
    // With colnum, the column is set outright; without it, the colspec takes the column after the
    // previous one. E.g. colspecs (none), (colnum=4), (none) give columns 1, 4 and 5. A folded
    // name given twice keeps the later column.
    column = colnum ? Number(colnum) : column + 1;
    if (const std::string* name = FindAttribute(colspec, "colname")) names[Fold(*name)] = column;
  }
  return names;
}

// A column still covered by a cell of a row above: one VJOINED piece.
struct Held {
  int rowsLeft = 0;  // rows, this one included, that the cell still covers
};

}  // namespace

const std::string* FindAttribute(const Attributes& attributes, const std::string& name) {
  // Linear scan; the first attribute with the name wins.
  for (const auto& [key, value] : attributes)
    if (key == name) return &value;
  return nullptr;
}

ExpectedTable CalculateCalsGrid(const CalsTgroup& tgroup) {
  ExpectedTable table;
  table.columns = Number(FindAttribute(tgroup.attributes, "cols"));
  const std::map<std::string, int> groupNames = ColumnNames(tgroup.colspecs);
  std::map<std::string, std::pair<int, int>> spans;
  // A spanspec is expected to have namest. Without nameend it spans only its start column. Both
  // names must name a tgroup colspec, or at() throws.
  for (const Attributes& spanspec : tgroup.spanspecs) {
    const std::string* start = FindAttribute(spanspec, "namest");
    const std::string* end = FindAttribute(spanspec, "nameend");
    const int first = groupNames.at(Fold(*start));
    spans[Fold(*FindAttribute(spanspec, "spanname"))] = {first, end ? groupNames.at(Fold(*end)) : first};
  }

  // Section order: thead first, then tfoot when the constant keeps it on top, then tbody, then any
  // tfoot after tbody.
  std::vector<const CalsSection*> sections;
  if (tgroup.thead) sections.push_back(&*tgroup.thead);
  if (tgroup.tfoot && kTfootBeforeBodyStaysOnTop) sections.push_back(&*tgroup.tfoot);
  // Heading rows are counted only from the sections placed before tbody.
  for (const CalsSection* section : sections) table.headers += static_cast<int>(section->rows.size());
  sections.push_back(&tgroup.tbody);
  if (tgroup.tfoot && !kTfootBeforeBodyStaysOnTop) sections.push_back(&*tgroup.tfoot);
  if (tgroup.tfootAfter) sections.push_back(&*tgroup.tfootAfter);

  for (const CalsSection* section : sections) {
    // A section's own colspec names are tried first; the tgroup's names are used otherwise.
    const std::map<std::string, int> ownNames = ColumnNames(section->colspecs);
    auto column = [&](const std::string& name) {
      const auto own = ownNames.find(Fold(name));
      return own != ownNames.end() ? own->second : groupNames.at(Fold(name));
    };
    // Held columns start fresh in each section, so a morerows entry never reaches into the next
    // section.
    std::vector<Held> held(table.columns);
    for (const CalsRow& row : section->rows) {
      std::vector<std::string> cells(table.columns);
      for (int c = 0; c < table.columns; ++c)
        if (held[c].rowsLeft > 0) cells[c] = "V";
      // Zero-based column just after the previous entry, where an entry without names is placed.
      int next = 0;
      for (const CalsEntry& entry : row.entries) {
        int first = -1, last = -1;
        if (const std::string* name = FindAttribute(entry.attributes, "spanname")) {
          std::tie(first, last) = spans.at(Fold(*name));
        } else if (const std::string* start = FindAttribute(entry.attributes, "namest")) {
          const std::string* end = FindAttribute(entry.attributes, "nameend");
          first = column(*start);
          last = end ? column(*end) : first;
        } else if (const std::string* colname = FindAttribute(entry.attributes, "colname")) {
          first = last = column(*colname);
        }
        // An entry that names no column takes the first unheld column from next. E.g. with column
        // 1 held and next 0, next moves to 1 and the entry lands in column 2.
        if (first < 0) {
          while (next < table.columns && held[next].rowsLeft > 0) ++next;
          first = last = next + 1;
        }
        // Zero-based start with a count of columns. E.g. namest c2 nameend c4 gives start 1 and
        // span 3, so cells[2] and cells[3] become H.
        const int start = first - 1, span = last - first + 1;
        cells[start] = entry.text.empty() ? "_" : entry.text;
        for (int c = start + 1; c < start + span; ++c) cells[c] = "H";
        const int more = Number(FindAttribute(entry.attributes, "morerows"));
        if (more > 0) {
          // One more than morerows, because this row also counts down at its end. E.g. morerows=1
          // sets 2, which falls to 1 after this row, marks V in the next row, then falls to 0.
          for (int c = start; c < start + span; ++c) held[c] = {more + 1};
        }
        next = start + span;
      }
      std::string pattern;
      for (int c = 0; c < table.columns; ++c) {
        // Columns that no entry filled and nothing holds are written as _.
        if (cells[c].empty()) cells[c] = "_";
        if (!pattern.empty()) pattern += ' ';
        pattern += cells[c];
      }
      table.rows.push_back(pattern);
      for (Held& h : held)
        if (h.rowsLeft > 0) --h.rowsLeft;
    }
  }
  return table;
}

namespace {

// Both bounds inclusive.
int Pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
bool Chance(std::mt19937& random, int percent) { return Pick(random, 1, 100) <= percent; }

// A colspec name written in either case: the model folds them.
std::string ColumnName(std::mt19937& random, int column) {
  return (Chance(random, 30) ? "C" : "c") + std::to_string(column);
}

// One generator serves all sections of a tgroup. It shares the random source, the named columns,
// the spanspecs and the text counter, so texts w1, w2, … are unique across the whole tgroup.
struct Generator {
  std::mt19937& random;
  int columns;
  std::vector<bool> named;  // 1-based column has a named tgroup colspec
  std::vector<std::pair<int, int>> spanspecs;
  int texts = 0;

  std::string Text() { return "w" + std::to_string(++texts); }

  CalsSection Section(int rowCount, bool morerows) {
    CalsSection section;
    // Indexed by 1-based column; index 0 is unused.
    std::vector<int> held(columns + 1, 0);  // rows still covered below, by column (1-based)
    for (int r = 0; r < rowCount; ++r) {
      CalsRow row;
      if (Chance(random, 10)) row.attributes.push_back({"rowsep", Chance(random, 50) ? "0" : "1"});
      int c = 1;
      bool explicitNeeded = false;
      // A column is free if it lies within cols and no morerows entry above covers it.
      auto free = [&](int column) { return column <= columns && held[column] == 0; };
      while (c <= columns) {
        if (!free(c)) {
          ++c;
          continue;
        }
        // Leave a gap now and then (the next entry must then name its column).
        if (!row.entries.empty() && Chance(random, 15)) {
          ++c;
          explicitNeeded = true;
          continue;
        }
        // A row may end early, but only after it has at least one entry.
        if (Chance(random, 10) && !row.entries.empty()) break;  // a short row
        int span = 1;
        while (free(c + span) && Chance(random, 25)) ++span;
        CalsEntry entry;
        entry.text = Text();
        const int last = c + span - 1;
        int spanspec = -1;
        for (std::size_t i = 0; i < spanspecs.size(); ++i)
          if (spanspecs[i] == std::pair{c, last}) spanspec = static_cast<int>(i);
        // A spanname is used only when a spanspec covers exactly this range.
        if (span > 1 && spanspec >= 0 && Chance(random, 60)) {
          entry.attributes.push_back({"spanname", "s" + std::to_string(spanspec)});
        } else if (span > 1 && named[c] && named[last]) {
          entry.attributes.push_back({"namest", ColumnName(random, c)});
          entry.attributes.push_back({"nameend", ColumnName(random, last)});
        } else if (named[c] && (explicitNeeded || Chance(random, 30))) {
          span = 1;
          entry.attributes.push_back({Chance(random, 50) ? "colname" : "namest", ColumnName(random, c)});
        } else if (explicitNeeded) {
          break;  // no name reaches this column: end the row here
        } else {
          span = 1;
        }
        // Column 1 is never held and the rows held stay inside the section, so every row can still
        // place an entry, and the count never passes the last row.
        if (morerows && c > 1 && r + 1 < rowCount && Chance(random, 20)) {
          const int more = Pick(random, 1, rowCount - r - 1);
          entry.attributes.push_back({"morerows", std::to_string(more)});
          for (int k = c; k < c + span; ++k) held[k] = more + 1;
        }
        row.entries.push_back(std::move(entry));
        explicitNeeded = false;
        c += span;
      }
      if (row.entries.empty()) row.entries.push_back({Text(), {}});  // column 1 is never held
      // Counts down after each row, as the calculator does.
      for (int k = 1; k <= columns; ++k)
        if (held[k] > 0) --held[k];
      section.rows.push_back(std::move(row));
    }
    return section;
  }
};

}  // namespace

CalsTgroup RandomCalsTgroup(std::mt19937& random) {
  CalsTgroup tgroup;
  const int columns = Pick(random, 1, 8);
  tgroup.attributes.push_back({"cols", std::to_string(columns)});
  Generator generator{random, columns, std::vector<bool>(columns + 2, false), {}};
  // Colspecs for some columns; a skipped column makes the next one give colnum.
  int previous = 0;
  for (int c = 1; c <= columns; ++c) {
    if (!Chance(random, 70)) continue;
    Attributes colspec;
    // colnum is written when a column was skipped, since the implicit next column would be wrong.
    // E.g. colspecs for columns 1 and 3 give the second colnum=3. Otherwise it is written now and
    // then by chance.
    if (c != previous + 1 || Chance(random, 20)) colspec.push_back({"colnum", std::to_string(c)});
    if (Chance(random, 85)) {
      colspec.push_back({"colname", "c" + std::to_string(c)});
      generator.named[c] = true;
    }
    if (Chance(random, 30)) colspec.push_back({"colwidth", std::to_string(Pick(random, 1, 3)) + "*"});
    tgroup.colspecs.push_back(std::move(colspec));
    previous = c;
  }
  // A spanspec runs from a named column to the last named column after it. Its nameend is in
  // capitals, so the case folding is tested.
  for (int c = 1; c < columns; ++c) {
    if (!generator.named[c] || !Chance(random, 30)) continue;
    for (int last = columns; last > c; --last) {
      if (!generator.named[last]) continue;
      tgroup.spanspecs.push_back({{"spanname", "s" + std::to_string(generator.spanspecs.size())},
                                  {"namest", "c" + std::to_string(c)},
                                  {"nameend", "C" + std::to_string(last)}});
      generator.spanspecs.push_back({c, last});
      break;
    }
  }
  // The thead and tbody may use morerows; the one-row tfoot in either place does not.
  if (Chance(random, 40)) tgroup.thead = generator.Section(Pick(random, 1, 2), true);
  if (Chance(random, 20)) tgroup.tfoot = generator.Section(1, false);
  tgroup.tbody = generator.Section(Pick(random, 1, 4), true);
  if (Chance(random, 20)) tgroup.tfootAfter = generator.Section(1, false);
  return tgroup;
}

}  // namespace cals_test
