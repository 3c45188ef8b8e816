#include "tests/converter/tables/random_tables.h"

#include <set>
#include <sstream>

#include "tests/converter/tables/model_dtds.h"
#include "tests/converter/tables/table_conversion.h"
#include "tests/converter/tables/test_table_model.h"

namespace sg2prs::testing_tables {
namespace {

// A short table, closed, inside a cell of the table being written.
template <class Table>
void InnerTable(Writer& w, Table table) {
  const bool mayOmit = w.MayOmitRowStart;
  const int longRows = w.LongRows;
  const bool leaveEndOut = w.LeaveEndOut;
  w.LongRows = 0;
  w.LeaveEndOut = false;
  table(w);
  w.MayOmitRowStart = mayOmit;
  w.LongRows = longRows;
  w.LeaveEndOut = leaveEndOut;
}

// The test model's table: t (cols), r, c (span, rows); a row's end tag may
// be left out, and text between cells makes a cell of its own (c's start
// tag is left out). Now and then a cell holds a table, which gives the
// table around it up; a table start after a cell goes into the cell, so a
// table left open keeps its last row's end tag.
void TestModelTable(Writer& w, int depth) {
  const int columns = w.Pick(1, 5);
  w.Document += w.Chance(85) ? "<t cols=" + std::to_string(columns) + ">" : "<t>";  // some are refused
  bool rowOpen = false;
  for (int r = w.Rows(1, 4); r > 0; --r) {
    w.Document += "<r>";
    for (int c = w.Pick(0, columns + 1); c > 0; --c) {
      if (w.Chance(20)) {
        w.Document += w.Text();
        continue;
      }
      w.Document += "<c" + Writer::Attribute("span", w.Span()) + Writer::Attribute("rows", w.Span()) + ">" + w.Text();
      if (depth == 0 && w.Odd(3)) InnerTable(w, [](Writer& inner) { TestModelTable(inner, 1); });
    }
    rowOpen = !w.Chance(50);
    if (!rowOpen) w.Document += "</r>";
  }
  w.TableEnd("</t>", rowOpen ? "</r>" : "");
}

// CALS: tgroups with named colspecs, perhaps a spanspec and a thead; rows
// with entries placed by name, spanning by namest and nameend (some
// backwards, past the last column, or over columns held from above) and
// down by morerows; rows without entries, entries after a full row, a
// first entry implied by its text, and entries whose row start tag is left
// out. A group's end tags may be left out before the next group, which
// then ends it; the table's last group may be ended by the table's end tag
// or by what follows the table. In DocBook's model a row is a choice of
// entries and entry tables, which no text implies, and an entry holds
// paragraphs, and now and then an entry table, which is no model element:
// the table is given up.
void CalsTable(Writer& w, bool docbook) {
  w.Document += "<table>";
  for (int group = w.Pick(1, w.MostGroups); group > 0; --group) {
    const int columns = w.Pick(1, 5);
    auto column = [&] { return "c" + std::to_string(w.Pick(1, columns)); };
    w.Document += "<tgroup" + (w.Chance(90) ? " cols=" + std::to_string(columns) : std::string()) + ">";
    for (int c = 1; c <= columns; ++c) w.Document += "<colspec colname=c" + std::to_string(c) + ">";
    if (w.Chance(30)) w.Document += "<spanspec spanname=s namest=c1 nameend=" + column() + ">";
    auto rows = [&](int count) {
      w.TableStart();
      for (int r = 0; r < count; ++r) {
        const bool ownRow = w.RowStart("<row>");
        const int entries = w.Odd(15) ? 0 : w.Pick(1, columns) + (w.Odd(1 + 100 / (columns + 1)) ? 1 : 0);
        for (int e = 0; e < entries; ++e) {
          if (docbook && w.Odd(3)) {
            w.Document += "<entrytbl cols=1><tbody><row><entry>" + w.Text() + "</entrytbl>";
            continue;
          }
          if (!docbook && e == 0 && ownRow && w.Chance(10)) {
            w.Document += w.Text();  // a row's first entry, implied by its text
            continue;
          }
          std::string entry = "<entry";
          const int place = w.Odd(40) ? w.Pick(0, 3) : 4;
          if (place == 0) entry += " colname=" + column();
          if (place == 1 || place == 2) entry += " namest=" + column() + (w.Chance(80) ? " nameend=" + column() : "");
          if (place == 3) entry += " spanname=s";
          if (w.Odd(25)) entry += " morerows=" + std::to_string(w.Pick(0, 2));
          w.Document += entry + ">" + w.Text();
          if (docbook && w.Chance(30)) w.Document += "<p>" + w.Text() + (w.Chance(50) ? "</p>" + w.Text() : "");
          if (w.Chance(30)) w.Document += "</entry>";
        }
        w.RowEnd("</row>", 40);
      }
    };
    if (w.Chance(30)) {
      w.Document += "<thead>";
      rows(w.Pick(1, 2));
      w.Document += "</thead>";
    }
    w.Document += "<tbody>";
    rows(w.Rows(1, 4));
    if (group > 1 && w.Chance(50)) w.Document += "</tbody></tgroup>";
  }
  w.TableEnd("</tbody></tgroup></table>", w.Chance(50) ? "</table>" : "");
}

// HTML: rows of td and th with colspan and rowspan (overlapping ones
// included), rows without cells, cells whose tr start tag is left out, and
// now and then a table inside a cell, which is that cell's text. A table
// start in a cell goes into the cell, so a table left open keeps its last
// row's end tag.
void HtmlTable(Writer& w, int depth) {
  w.Document += w.Chance(50) ? "<table border=1>" : "<table>";
  w.TableStart();
  for (int r = w.Rows(1, 4); r > 0; --r) {
    w.RowStart("<tr>");
    for (int c = w.Odd(15) ? 0 : w.Pick(1, 4); c > 0; --c) {
      w.Document += std::string(w.Chance(20) ? "<th" : "<td") + Writer::Attribute("colspan", w.Span()) +
                    Writer::Attribute("rowspan", w.Span()) + ">" + w.Text();
      if (depth == 0 && w.Odd(5)) InnerTable(w, [](Writer& inner) { HtmlTable(inner, 1); });
    }
    w.RowEnd("</tr>", 50);
  }
  w.TableEnd("</table>", w.MayOmitRowStart ? "</tr>" : "");
}

// grid and sw: numcols (sometimes missing or too many), rows of cells with
// both spans; more cells than columns start rows without row element, and
// row start tags are left out where a row may go without one.
void KeywordTable(Writer& w, const char* table, const char* row, const char* cell) {
  const int columns = w.Pick(1, 5);
  const int given = w.Chance(85) ? columns : w.Pick(0, 1) * 65;
  w.Document += std::string("<") + table + " numcols=" + std::to_string(given) + ">";
  w.TableStart();
  for (int r = w.Rows(1, 4); r > 0; --r) {
    w.RowStart(std::string("<") + row + ">");
    for (int c = w.Pick(1, columns + 2); c > 0; --c)
      w.Document += std::string("<") + cell + Writer::Attribute("cspan", w.Span()) +
                    Writer::Attribute("rspan", w.Span()) + ">" + w.Text();
    w.RowEnd(std::string("</") + row + ">", 40);
  }
  w.TableEnd(std::string("</") + table + ">");
}

// ctbl: a heading of rows of cth cells (rows without cells included) and a
// body of rows that may begin with a spanning subheading; cte cells placed
// by cb and ce, and down by rb and re (some before the current row, some
// over columns held from above).
void CtblTable(Writer& w) {
  const int columns = w.Pick(1, 5);
  w.Document += "<ctbl" + (w.Chance(90) ? " numcols=" + std::to_string(columns) : std::string()) + "><cthd>";
  const int heading = w.Pick(0, 2);
  for (int r = 0; r < heading; ++r) {
    w.Document += "<cthr>";
    for (int c = w.Pick(0, columns); c > 0; --c) w.Document += "<cth>" + w.Text();
    w.Document += "</cthr>";
  }
  w.Document += "</cthd><ctby>";
  const int rows = w.Rows(1, 3);
  for (int r = heading + 1; r <= heading + rows; ++r) {
    w.Document += "<ctr>";
    if (w.Odd(20)) w.Document += "<ctsb1>" + w.Text();
    for (int c = w.Pick(1, columns) + (w.Odd(1 + 100 / (columns + 1)) ? 1 : 0); c > 0; --c) {
      std::string entry = "<cte";
      if (w.Odd(30)) {
        const int first = w.Pick(1, columns);
        entry += " cb=" + std::to_string(first);
        if (w.Chance(50)) entry += " ce=" + std::to_string(w.Chance(90) ? w.Pick(first, columns) : columns + 1);
      }
      if (w.Odd(20)) {
        // The row it stands in (counted from 1, heading rows included), or
        // the next one; now and then one already passed.
        const int first = w.Chance(90) ? w.Pick(r, r + 1) : r - 1;
        entry += " rb=" + std::to_string(first) + " re=" + std::to_string(first + w.Pick(0, 2));
      }
      w.Document += entry + ">" + w.Text();
    }
  }
  w.TableEnd("</ctby></ctbl>");
}

// `dtd` with sections: sec holds what doc holds, paragraphs and the model's
// `table` element.
std::string WithSections(std::string text, const std::string& table) {
  const std::string content = "(p|" + table + ")*";
  const std::size_t at = text.find(content);
  text.replace(at, content.size(), "(p|" + table + "|sec)*");
  return text + "element sec - - " + content + "\n";
}

// CALS as DocBook has it: rows of entries and entry tables, entries of
// paragraphs.
std::string DocbookCalsDtd() {
  std::string text = kCalsDtd;
  const std::string rows = "element row - O (entry+)\nelement entry - O (#PCDATA)\n";
  return text.replace(text.find(rows), rows.size(),
                      "element row - O (entry|entrytbl)+\nelement entrytbl - - (colspec*, spanspec*, thead?, tbody)\n"
                      "element entry - O (#PCDATA|p)*\n") +
         "attlist entrytbl cols NUMBER #IMPLIED\n";
}

// The test model's document type, its cells holding tables too.
std::string TestModelDtd() {
  std::string text = kTableDtd;
  const std::string cell = "element c O O (#PCDATA)\n";
  return text.replace(text.find(cell), cell.size(), "element c O O (#PCDATA|t)*\n");
}

}  // namespace

const std::vector<ModelCase>& ModelCases() {
  static const std::vector<ModelCase> cases = {
      {"test model", WithSections(TestModelDtd(), "t"), &TestTableModel, [](Writer& w) { TestModelTable(w, 0); }},
      {"test model, HTML records", WithSections(TestModelDtd(), "t"), &TestHtmlRecordsModel,
       [](Writer& w) { TestModelTable(w, 0); }},
      {"CALS", WithSections(kCalsDtd, "table"), nullptr, [](Writer& w) { CalsTable(w, false); }},
      {"CALS as DocBook has it", WithSections(DocbookCalsDtd(), "table"), nullptr,
       [](Writer& w) { CalsTable(w, true); }},
      {"HTML", WithSections(kHtmlRowsDtd, "table"), nullptr, [](Writer& w) { HtmlTable(w, 0); }},
      {"grid", WithSections(kGridDtd, "table"), nullptr, [](Writer& w) { KeywordTable(w, "table", "row", "cell"); }},
      {"sw", WithSections(kSwDtd, "swtable"), nullptr,
       [](Writer& w) { KeywordTable(w, "swtable", "swrow", "swcell"); }},
      {"ctbl", WithSections(kCtblDtd, "ctbl"), nullptr, CtblTable},
  };
  return cases;
}

std::string MarkEveryElement(const std::string& dtd) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::istringstream lines(dtd);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, declared;
    if (!(words >> keyword >> declared) || keyword != "element") continue;
    // "name" or "(a|b|c)".
    std::string name;
    for (const char c : declared + "|") {
      if (c == '(' || c == ')') continue;
      if (c != '|') {
        name += c;
        continue;
      }
      if (seen.insert(name).second) names.push_back(name);
      name.clear();
    }
  }
  std::string rules = "element";
  for (const std::string& name : names) rules += " " + name;
  rules += "\n";
  for (const std::string& name : names)
    rules += "rule " + name + "\n start text \"<(" + name + ">\"\n end text \"<)" + name + ">\"\n";
  return rules;
}

}  // namespace sg2prs::testing_tables
