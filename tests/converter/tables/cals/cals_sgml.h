// CALS tables as SGML text, and back from what onsgmls reads in them: the
// writer puts a tgroup into a document of the CALS fixture DTD, leaving out
// end tags and indenting as a random source chooses; the ESIS reader turns
// onsgmls's output into the events the harness runs and the structure the
// grid calculator reads.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cals_document.h"
#include "cals_harness.h"

namespace cals_test {

// The markup of a tgroup in a table with a title, every end tag written
// unless `random` is given, which then leaves out omissible end tags and
// indents lines at its choice.
std::string CalsTableSgml(const CalsTgroup& tgroup, std::mt19937* random = nullptr);

// The document around some markup, for the fixture DTD at `dtd`.
std::string CalsDocument(const std::string& dtd, const std::string& body);

// onsgmls's ESIS as element starts with their specified attributes, ends
// and data; names in lower case.
Events EventsFromEsis(std::string_view esis);

// The tgroups among the events, as the grid calculator reads them.
std::vector<CalsTgroup> TgroupsFromEvents(const Events& events);

}  // namespace cals_test
