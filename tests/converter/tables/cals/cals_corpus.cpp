#include "cals_corpus.h"

namespace cals_test {

std::vector<RefusedTable> RefusedCalsTables() {
  const std::string body = "<tbody><row><entry>a</entry></row></tbody>";
  const std::string named = "<colspec colname=c1><colspec colname=c2>";
  const std::string group = "<tgroup cols=2>" + named;
  return {
      // No cols, or one out of range.
      {"<tgroup>" + body + "</tgroup>", false},
      {"<tgroup cols=0>" + body + "</tgroup>", true},
      {"<tgroup cols=65>" + body + "</tgroup>", true},
      {"<tgroup cols=300>" + body + "</tgroup>", true},
      {"<tgroup cols=x>" + body + "</tgroup>", false},
      // No tbody, no rows, elements out of order, an entrytbl.
      {"<tgroup cols=2><thead><row><entry>a</entry></row></thead></tgroup>", false},
      {"<tgroup cols=2><tbody></tbody></tgroup>", false},
      {"<tgroup cols=2>" + body + "<colspec></tgroup>", false},
      {"<tgroup cols=2><tbody><row><entry>a<entrytbl cols=1><tbody><row><entry>x</entry></row></tbody>"
       "</entrytbl></entry></row></tbody></tgroup>",
       false},
      // Colspecs that go back or past cols; a name twice.
      {"<tgroup cols=2><colspec colnum=2><colspec colnum=1>" + body + "</tgroup>", true},
      {"<tgroup cols=2><colspec colnum=3>" + body + "</tgroup>", true},
      {"<tgroup cols=2><colspec colnum=257>" + body + "</tgroup>", true},
      {"<tgroup cols=2><colspec colname=c1><colspec colname=C1>" + body + "</tgroup>", true},
      {group + "<spanspec spanname=s namest=c1 nameend=c1><spanspec spanname=S namest=c2 nameend=c2>" + body +
           "</tgroup>",
       true},
      // A spanspec without namest spans nothing; names that name no colspec,
      // nameend before namest.
      {group + "<spanspec spanname=s nameend=c2>" + body + "</tgroup>", false},
      {group + "<spanspec spanname=s namest=zz nameend=c2>" + body + "</tgroup>", true},
      {group + "<spanspec spanname=s namest=c2 nameend=c1>" + body + "</tgroup>", true},
      {group + "<tbody><row><entry colname=zz>a</entry></row></tbody></tgroup>", true},
      {group + "<tbody><row><entry namest=zz>a</entry></row></tbody></tgroup>", true},
      {group + "<tbody><row><entry namest=c1 nameend=zz>a</entry></row></tbody></tgroup>", true},
      {group + "<tbody><row><entry namest=c2 nameend=c1>a</entry></row></tbody></tgroup>", true},
  };
}

}  // namespace cals_test
