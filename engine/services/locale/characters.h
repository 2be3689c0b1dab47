// Character classes and case, by the table of the engine's own locale.
#pragma once

#include <array>
#include <cstdint>

namespace vesk {

namespace char_class {
// These bits make up `character_entry::classes`. Table files store the same 16-bit word, which is
// taken over unchanged, so a new value here would alter the meaning of existing files.
inline constexpr std::uint16_t upper = 0x001;
inline constexpr std::uint16_t lower = 0x002;
inline constexpr std::uint16_t digit = 0x004;
inline constexpr std::uint16_t space = 0x008;
inline constexpr std::uint16_t punctuation = 0x010;
inline constexpr std::uint16_t control = 0x020;
inline constexpr std::uint16_t letter_or_digit = 0x040;
inline constexpr std::uint16_t hex_digit = 0x080;
inline constexpr std::uint16_t graphic = 0x100;
// Marks the first byte of a double-byte character. The built-in table does not set it, and
// `parse_character_table` refuses a table that sets it below 0x80.
inline constexpr std::uint16_t lead_byte = 0x200;
inline constexpr std::uint16_t blank = 0x400;
inline constexpr std::uint16_t vowel = 0x800;
} // namespace char_class

struct character_entry {
    std::uint16_t classes;
    char upper;
    char lower;
};

using nls_ctype_table = std::array<character_entry, 256>;

struct character_set {
    nls_ctype_table table;
    // Derived from `table` when it is installed, so that `nls_has_dbcs` need not scan 256 entries.
    // The two must change together.
    bool has_lead_bytes;
};

extern const nls_ctype_table built_in_characters;

// Changed only by `install_characters`; visible here so that the tests below are inlined.
extern character_set current_characters;

void install_characters(const nls_ctype_table& table);

inline const character_entry& entry_of(char byte)
{
    // The cast keeps the index within 0 to 255. Where char is signed, '\xE9' is -23 and would
    // reach before the table.
    return current_characters.table[static_cast<unsigned char>(byte)];
}

// clang-format off
inline bool nls_isalpha(char byte) { return entry_of(byte).classes & (char_class::upper | char_class::lower); }
inline bool nls_isdigit(char byte) { return entry_of(byte).classes & char_class::digit; }
inline bool nls_isxdigit(char byte) { return entry_of(byte).classes & char_class::hex_digit; }
inline bool nls_isspace(char byte) { return entry_of(byte).classes & char_class::space; }
inline bool nls_isgraph(char byte) { return entry_of(byte).classes & char_class::graphic; }
// Tests a bit of its own and does not combine the letter and digit bits, so a table has to set it
// beside them.
inline bool nls_isalnum(char byte) { return entry_of(byte).classes & char_class::letter_or_digit; }
// The space is not graphic in the built-in table, so it is let through here by itself, whatever
// the installed table says.
inline bool nls_isprint(char byte) { return nls_isgraph(byte) || byte == ' '; }
inline bool nls_isleadbyte(char byte) { return entry_of(byte).classes & char_class::lead_byte; }
inline char nls_toupper(char byte) { return entry_of(byte).upper; }
inline char nls_tolower(char byte) { return entry_of(byte).lower; }
inline bool nls_has_dbcs() { return current_characters.has_lead_bytes; }
// clang-format on

inline constexpr char ctrl_z = '\x1A';

constexpr bool is_line_end(char byte)
{
    return byte == '\n' || byte == '\r';
}

// For the digits of numbers, which no locale changes.
constexpr bool is_decimal_digit(char byte)
{
    return byte >= '0' && byte <= '9';
}

} // namespace vesk
