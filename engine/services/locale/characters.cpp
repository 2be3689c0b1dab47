/*
 * Builds the character table of the built-in locale at compile time and replaces the current table
 * when another is installed. `install_characters` also works out whether the new table has lead
 * bytes, and keeps the stored flag and the platform layer's test in step with it.
 */
#include "engine/services/locale/characters.h"

#include "platform/paths.h"

#include <algorithm>
#include <string_view>

namespace vesk {
namespace {

constexpr character_entry built_in_entry(char byte)
{
    constexpr int case_distance = 'a' - 'A';
    // Bytes from 0x80 up fall in none of the ranges below, whether char is signed or not: they are
    // either less than '\0' or greater than '\x7F'.
    const auto within = [&](char first, char last) { return byte >= first && byte <= last; };
    const bool upper = within('A', 'Z');
    const bool lower = within('a', 'z');
    const bool alphanumeric = upper || lower || within('0', '9');

    std::uint16_t classes = 0;
    const auto add = [&](std::uint16_t bit, bool applies) { classes |= applies ? bit : 0; };
    add(char_class::upper, upper);
    add(char_class::lower, lower);
    add(char_class::digit, within('0', '9'));
    add(char_class::space, within('\t', '\r') || byte == ' ');
    add(char_class::punctuation, within('!', '~') && !alphanumeric);
    add(char_class::control, within('\0', '\x1F') || byte == '\x7F');
    add(char_class::letter_or_digit, alphanumeric);
    add(char_class::hex_digit, within('0', '9') || within('A', 'F') || within('a', 'f'));
    add(char_class::graphic, within('!', '~'));
    add(char_class::blank, byte == ' ');
    add(char_class::vowel, std::string_view("AEIOUaeiou").find(byte) != std::string_view::npos);
    // The distance is 32, so 'a' (97) gets 'A' (65) as its upper form. A byte without a
    // counterpart stands for itself in both fields.
    return {classes, static_cast<char>(lower ? byte - case_distance : byte),
            static_cast<char>(upper ? byte + case_distance : byte)};
}

constexpr nls_ctype_table make_built_in_table()
{
    nls_ctype_table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = built_in_entry(static_cast<char>(byte));
    return table;
}

} // namespace

// Must be ready before any dynamic initialisation, because the locale state copies this table
// while the program starts.
constinit const nls_ctype_table built_in_characters = make_built_in_table();
constinit character_set current_characters = {make_built_in_table(), false};

void install_characters(const nls_ctype_table& table)
{
    const bool has_lead_bytes = std::any_of(table.begin(), table.end(), [](const auto& entry) {
        return entry.classes & char_class::lead_byte;
    });
    current_characters = {table, has_lead_bytes};
    platform::set_lead_byte_test(has_lead_bytes ? nls_isleadbyte : nullptr);
}

} // namespace vesk
