// The built-in character entities: names the document may use for single
// Windows-1252 characters, each honoured only where the LGC file declares an
// entity of that name.
#pragma once

#include <cstdint>
#include <string_view>

namespace sg2prs {

// True and the character's byte when the name (exact case) is built in;
// false and 0 otherwise.
bool LookupCharEntity(std::string_view name, std::uint8_t& byte);

}  // namespace sg2prs
