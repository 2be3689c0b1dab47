// A character table like that of an Asian code page, for tests linked with the engine.
#pragma once

#include "engine/services/locale/characters.h"

#include <string>

namespace vesk::test {

inline constexpr char lead_byte = '\x81';

inline void use_double_byte_characters()
{
    nls_ctype_table table = built_in_characters;
    table[static_cast<unsigned char>(lead_byte)].classes |= char_class::lead_byte;
    install_characters(table);
}

// The double-byte character with this second byte.
inline std::string wide(char second)
{
    return {lead_byte, second};
}

} // namespace vesk::test
