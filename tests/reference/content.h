// The element structure with the data between its events, as the reference
// parser reports it and as the converter writes it, in one text that the two
// sides share: "<(NAME>" for a start, "<)NAME>" for an end, the data between
// with every run of white space made one blank, and no blank next to an
// event. White space is compared so loosely because the converter keeps
// record ends that ISO 8879 ignores and element content's white space, and
// writes record ends inside spans as blanks.
#pragma once

#include <set>
#include <string>

namespace reference {

// From an ESIS stream. The elements of `leftOut` (upper case) count as white
// space, as a table model's elements do in the converter's output.
std::string ContentOfEsis(const std::string& esis, const std::set<std::string>& leftOut = {});

// From a converted output whose mapping marks every element: the doubled
// "<" and ">" and the escapes of bytes read back, and the table markup as
// white space.
std::string ContentOfOutput(const std::string& output);

// The CALS model's elements, which write table markup and no marks.
const std::set<std::string>& CalsModelElements();

}  // namespace reference
