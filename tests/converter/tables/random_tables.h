// Random tables of every model, written as document text: what each model's
// tables may leave out or get wrong (omitted tags, rows without cells, cells
// without rows, spans past the last column and the like, which refuse some
// tables) and texts that each occur once. A table is short unless the
// caller asks for a long one, whose length may pass the point where the
// table engine keeps the table's start aside; its closing tags are written
// unless the caller leaves them out, so that what follows ends the table.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "converter/tables/table_model.h"

namespace sg2prs::testing_tables {

class Writer {
 public:
  explicit Writer(std::mt19937& random) : random_(random) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  // The chance of a cell or row that may refuse the table or make it odd (a
  // span, a cell placed by name, a table in a cell): in a long table it is
  // rarer by the table's rows, so that a long table still ends as a table
  // as often as a short one does.
  bool Odd(int percent) { return Pick(1, 100 * (LongRows > 0 ? LongRows : 1)) <= percent; }
  // A text of its own: "x12y" is inside no other.
  std::string Text() {
    Texts.push_back("x" + std::to_string(serial_++) + "y");
    return Texts.back();
  }
  // " name=value", or nothing when the value is empty.
  static std::string Attribute(const char* name, const std::string& value) {
    return value.empty() ? "" : std::string(" ") + name + "=" + value;
  }
  // A span of 1 mostly, now and then 0 to 3.
  std::string Span() { return Odd(30) ? std::to_string(Pick(0, 3)) : ""; }
  // A row's start tag, left out now and then where the content model
  // implies the row (the first one) or the row before goes on (its end tag
  // was left out too): cells then follow without a row of their own.
  // True when the row has a row element of its own.
  bool RowStart(const std::string& tag) {
    const bool written = !MayOmitRowStart || Chance(85);
    if (written) Document += tag;
    const bool own = written || RowImplied;
    MayOmitRowStart = RowImplied = false;
    return own;
  }
  void RowEnd(const std::string& tag, int percent) {
    MayOmitRowStart = !Chance(percent);
    if (!MayOmitRowStart) Document += tag;
  }
  void TableStart() { MayOmitRowStart = RowImplied = true; }
  // The rows of a table (or of a part of one): `low` to `high`, or
  // LongRows in a long table.
  int Rows(int low, int high) { return LongRows > 0 ? LongRows : Pick(low, high); }
  // The table's closing tags; with LeaveEndOut only `kept`, the end tags
  // that must stand for what follows to end the table rather than go into
  // its last cell.
  void TableEnd(const std::string& tags, const std::string& kept = "") { Document += LeaveEndOut ? kept : tags; }

  std::string Document;
  std::vector<std::string> Texts;
  bool MayOmitRowStart = true;  // at a table's first row, or when a row is left open
  bool RowImplied = true;       // the content model implies the next row
  // What the caller asks of the next table.
  int LongRows = 0;          // its rows when it is long; 0 for a short table
  bool LeaveEndOut = false;  // its closing tags are left out
  int MostGroups = 1;        // CALS: groups in the table element, the ends of all but the last may be left out

 private:
  std::mt19937& random_;
  int serial_ = 0;
};

// A table model, its document type and the writer of its tables. Each
// document type has a doc element of paragraphs p and tables, and sections
// sec of the same, which end a table left open with their end tag.
struct ModelCase {
  const char* Name;
  std::string Dtd;
  const TableModel* TestModel;  // null: the model the LGC file chooses
  std::function<void(Writer&)> Table;
};

// About the rows past which a table of any model has its start kept aside
// by the table engine.
inline constexpr int kCheckpointRows = 40;

const std::vector<ModelCase>& ModelCases();

// A mapping description that writes "<(name>" and "<)name>" around every
// element that the description `dtd` declares.
std::string MarkEveryElement(const std::string& dtd);

}  // namespace sg2prs::testing_tables
