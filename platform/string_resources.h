// The converter's texts, compiled in and looked up by id. Texts are whole:
// no length limit applies when they are loaded.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The text of `id`; empty for an id without a text.
std::string_view LoadText(std::uint32_t id);

// The reason that follows a file's name in a message about the system error
// code `error`: a reason text (600 to 609), or for a code that carries an
// errno the system's own text after the same blank line; empty for a code
// without either.
std::string ReasonText(std::uint32_t error);

// `format` with each "%s" replaced, in order, by the next argument taken as
// plain text; a "%s" beyond the arguments is dropped, any other character
// (a "%" in an argument too) stays as it is.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace platform
