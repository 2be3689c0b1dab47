// The two kinds of file that make a locale. A damaged one gives nothing.
#pragma once

#include "engine/services/locale/characters.h"
#include "engine/services/locale/locale.h"

namespace vesk {

// NAME.TAB: the bytes 43 98 23 23, then for each byte value its classes (16 bits, low byte first),
// its upper-case form and its lower-case form.
std::optional<nls_ctype_table> parse_character_table(std::string_view content);

// NAME.ENV: lines of the form KEY = value, and comments that begin with "#". A missing key gives
// an empty text or 0; a number beyond 8 bits leaves its setting at the built-in value.
std::optional<nls_locale> parse_locale_settings(std::string_view content);

} // namespace vesk
