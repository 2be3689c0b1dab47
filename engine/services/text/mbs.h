// Searching and comparing by whole characters, so that a byte such as '\' is never found inside a
// double-byte character. Positions are byte indices; `npos` means not found.
#pragma once

#include "engine/services/locale/characters.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::size_t npos = std::string_view::npos;

// Of the character at `at`: 2, 1, or 0 at the end of the text.
inline std::size_t mbs_charlen(std::string_view text, std::size_t at = 0)
{
    if (at >= text.size())
        return 0;
    return nls_isleadbyte(text[at]) && at + 1 < text.size() && text[at + 1] != '\0' ? 2 : 1;
}

inline bool is_double_byte(std::string_view text, std::size_t at = 0)
{
    return mbs_charlen(text, at) == 2;
}

// The byte, or the first byte times 256 plus the second.
unsigned mbs_tochar(std::string_view text, std::size_t at = 0);

enum class byte_type { single, lead, trail };
byte_type mbs_byte_type(std::string_view text, std::size_t at);

std::size_t mbs_chr(std::string_view text, char wanted);
std::size_t mbs_rchr(std::string_view text, char wanted);
std::size_t mbs_str(std::string_view text, std::string_view wanted);

// The first, and the last, character that occurs in the set.
std::size_t mbs_pbrk(std::string_view text, std::string_view set);
std::size_t mbs_rpbrk(std::string_view text, std::string_view set);

// The length of the leading part made of characters that occur in the set, or that do not.
std::size_t mbs_spn(std::string_view text, std::string_view set);
std::size_t mbs_cspn(std::string_view text, std::string_view set);

// Whether the last character is this single-byte one.
bool mbs_ends_with(std::string_view text, char wanted);

// Ignoring case: -1, 0 or 1. The second compares at most `count` characters.
int mbs_icmp(std::string_view left, std::string_view right);
int mbs_nicmp(std::string_view left, std::string_view right, std::size_t count);

// Removes the next token and the delimiter behind it from `rest`; nothing when none is left.
std::optional<std::string_view> mbs_tok(std::string_view& rest, std::string_view delimiters);

std::string mbs_upr(std::string_view text);
std::string mbs_lwr(std::string_view text);
std::string mbs_rev(std::string_view text);

} // namespace vesk
