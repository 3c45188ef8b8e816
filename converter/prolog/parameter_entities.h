// The parameter entities that the prolog pass declared, kept after the pass
// for the instance, whose marked sections may give their status keywords
// through them. The table comes from the conversion heap and is released
// with the conversion.
#pragma once

#include <string_view>

namespace sg2prs {

// Takes the pass's table over from the prolog context, which then has none.
void KeepParameterEntities();
// The replacement text of the parameter entity `name` (compared with case):
// false when the prolog declared none of that name, or declared it with an
// external identifier, whose text is never read.
bool FindParameterEntityText(const char* name, std::string_view& text);
// Frees the kept table; nothing when none is kept.
void ReleaseParameterEntities();

}  // namespace sg2prs
