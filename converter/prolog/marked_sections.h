// The status keywords of a marked section, as both the prolog pass (in a
// declaration subset) and the instance scanner (in content) read them.
#pragma once

namespace sg2prs {

// The effective status of a marked section, strongest first: of several
// keywords the strongest holds, and a section without one is included.
enum class SectionStatus { Ignore, Cdata, Rcdata, Include };

// The status that `name` names, compared without case; false for a name that
// is no status keyword. TEMP names an included section.
bool FindSectionKeyword(const char* name, SectionStatus& status);

inline SectionStatus Stronger(SectionStatus a, SectionStatus b) { return a < b ? a : b; }

}  // namespace sg2prs
