// LGC descriptions of a small document type for each table model, for whole
// conversions (ConvertTables): doc holds paragraphs p, whose rule writes
// "@P = ", and the model's tables, whose elements have no rules, so a cell's
// text goes out as it stands.
#pragma once

namespace sg2prs::testing_tables {

// CALS: tgroup with colspecs and spanspecs, thead and tbody, row and entry.
inline constexpr const char* kCalsDtd =
    "models cals\n"
    "doctype doc\n"
    "element doc - - (p|table)*\n"
    "element p - O (#PCDATA)\n"
    "element table - - (tgroup+)\n"
    "element tgroup - O (colspec*, spanspec*, thead?, tbody)\n"
    "element (colspec|spanspec) - O EMPTY\n"
    "element (thead|tbody) - O (row+)\n"
    "element row - O (entry+)\n"
    "element entry - O (#PCDATA)\n"
    "attlist tgroup cols NUMBER #IMPLIED\n"
    "attlist colspec colname NMTOKEN #IMPLIED\n"
    "attlist spanspec spanname NMTOKEN #IMPLIED\n"
    "attlist spanspec namest NMTOKEN #IMPLIED\n"
    "attlist spanspec nameend NMTOKEN #IMPLIED\n"
    "attlist entry colname NMTOKEN #IMPLIED\n"
    "attlist entry namest NMTOKEN #IMPLIED\n"
    "attlist entry nameend NMTOKEN #IMPLIED\n"
    "attlist entry spanname NMTOKEN #IMPLIED\n"
    "attlist entry morerows NUMBER #IMPLIED\n";

// HTML tables whose rows stand in the table itself (no tbody to infer); a
// cell may hold a table.
inline constexpr const char* kHtmlRowsDtd =
    "models html\n"
    "doctype doc\n"
    "element doc - - (p|table)*\n"
    "element p - O (#PCDATA)\n"
    "element table - - (tr+)\n"
    "element tr - O (th|td)+\n"
    "element (th|td) - O (#PCDATA|table)*\n"
    "attlist table border CDATA #IMPLIED\n"
    "attlist td colspan CDATA #IMPLIED\n"
    "attlist td rowspan CDATA #IMPLIED\n"
    "attlist th colspan CDATA #IMPLIED\n"
    "attlist th rowspan CDATA #IMPLIED\n";

inline constexpr const char* kGridDtd =
    "models grid\n"
    "element doc - - (p|table)*\n"
    "element p - O (#PCDATA)\n"
    "element table - - (colinf*, row+)\n"
    "element colinf - O EMPTY\n"
    "element row - O (cell+)\n"
    "element cell - O (#PCDATA)\n"
    "attlist table numcols NUMBER #IMPLIED\n"
    "attlist table frame CDATA #IMPLIED\n"
    "attlist table defbord CDATA #IMPLIED\n"
    "attlist colinf cwidth CDATA #IMPLIED\n"
    "attlist row header CDATA #IMPLIED\n"
    "attlist cell cspan CDATA #IMPLIED\n"
    "attlist cell rspan CDATA #IMPLIED\n"
    "attlist cell bbord CDATA #IMPLIED\n"
    "attlist cell lbord CDATA #IMPLIED\n"
    "attlist cell rbord CDATA #IMPLIED\n"
    "attlist cell tbord CDATA #IMPLIED\n";

inline constexpr const char* kSwDtd =
    "models sw\n"
    "element doc - - (p|swtable)*\n"
    "element p - O (#PCDATA)\n"
    "element swtable - - (swrow+)\n"
    "element swrow - O (swcell+)\n"
    "element swcell - O (#PCDATA)\n"
    "attlist swtable numcols NUMBER #IMPLIED\n"
    "attlist swtable cwidth CDATA #IMPLIED\n"
    "attlist swtable headers CDATA #IMPLIED\n"
    "attlist swrow tbord CDATA #IMPLIED\n"
    "attlist swrow bbord CDATA #IMPLIED\n"
    "attlist swrow lbord CDATA #IMPLIED\n"
    "attlist swrow rbord CDATA #IMPLIED\n"
    "attlist swcell cspan CDATA #IMPLIED\n"
    "attlist swcell rspan CDATA #IMPLIED\n";

inline constexpr const char* kCtblDtd =
    "models 0x01\n"
    "doctype doc\n"
    "element doc - - (p|ctbl)*\n"
    "element p - O (#PCDATA)\n"
    "element ctbl - - (cthd, ctby)\n"
    "element cthd - - (cthr*)\n"
    "element cthr - O (cth+|ctsh+)\n"
    "element ctby - - (ctr+)\n"
    "element ctr - O ((ctsb1|ctsb2|ctsb3|ctsb4)?, (cte*|ctsh*))\n"
    "element (cth|ctsh|cte|ctsb1|ctsb2|ctsb3|ctsb4) - O (#PCDATA)\n"
    "attlist ctbl numcols NUMBER #IMPLIED\n"
    "attlist ctbl cs CDATA #IMPLIED\n"
    "attlist ctbl rs CDATA #IMPLIED\n"
    "attlist cte cb NUMBER #IMPLIED\n"
    "attlist cte ce NUMBER #IMPLIED\n"
    "attlist cte rb NUMBER #IMPLIED\n"
    "attlist cte re NUMBER #IMPLIED\n";

}  // namespace sg2prs::testing_tables
