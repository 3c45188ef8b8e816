// Whole conversions with the test table model installed: a document and its
// LGC description go through SGMLToPressling (by the output tests' fixture)
// with a mapping file that by default gives "p" the paragraph tag "P", and the
// output's bytes come back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sg2prs::testing_tables {

// doc, body (both tags omissible), p (end omissible), the table t with its
// rows r (end omissible) and cells c (both omissible); the grid flag.
inline constexpr const char* kTableDtd =
    "models grid\n"
    "doctype doc\n"
    "element doc - - (body)\n"
    "element body O O (p|t)*\n"
    "element p - O (#PCDATA)\n"
    "element t - - (r+)\n"
    "element r - O (c+)\n"
    "element c O O (#PCDATA)\n"
    "attlist t cols CDATA #IMPLIED\n"
    "attlist c span CDATA #IMPLIED\n"
    "attlist c rows CDATA #IMPLIED\n"
    "attlist c rule CDATA #IMPLIED\n"
    "entity cell \"<c>e\"\n"
    "entity tab \"<t cols=1><r><c>q</t>\"\n";

struct TableConversion {
  int Status = -1;
  std::string Bytes;
  int TemporaryFilesLeft = 0;
  // Where the output stack broke its invariants (see the output tests).
  std::vector<std::string> Violations;
  // The most blocks the element engine's journal had spilled at an event.
  std::uint32_t MostJournalSpill = 0;
};

inline constexpr const char* kTableRules = "rule p\n start paragraph \"P\"\n";

// `rules` are mapping rules over the names doc, body, p, t, r, c.
TableConversion ConvertTables(std::string_view document, std::string_view dtd = kTableDtd,
                              std::string_view rules = kTableRules);

// CR and LF made visible, for failure messages.
std::string Visible(std::string_view bytes);

// A table converted whole between two paragraphs, and what it must give.
struct TableCase {
  const char* Name;
  const char* Dtd;       // an LGC description whose "p" is a paragraph
  std::string Table;     // between "<doc><p>x" and "<p>y</doc>"
  std::string Expected;  // the output between "@P = x" and "\r\n\r\n@P = y"
};

// Converts each case and expects status 0, its exact output, no scratch
// file left and the output stack's invariants kept.
void ExpectTableCases(const std::vector<TableCase>& cases);

}  // namespace sg2prs::testing_tables
