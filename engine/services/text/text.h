// Everyday operations on texts. None of them splits a double-byte character.
#pragma once

#include "engine/services/text/mbs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class letter_case { exact, ignored };

bool text_equal(std::string_view left, std::string_view right, letter_case rule);

// Compares the first `count` bytes.
bool text_nequal(std::string_view left, std::string_view right, std::size_t count,
                 letter_case rule);

inline bool same_word(std::string_view left, std::string_view right)
{
    return text_equal(left, right, letter_case::ignored);
}

// Whether `word` is `name`, or the beginning of it, ignoring case.
inline bool abbreviates(std::string_view word, std::string_view name)
{
    return text_nequal(word, name, word.size(), letter_case::ignored);
}

// False when `wanted` does not occur.
bool text_replace_first(std::string& text, std::string_view wanted, std::string_view replacement);

std::string_view text_strip_trailing(std::string_view text, std::string_view set);

// At most `length` bytes.
std::string_view text_cut(std::string_view text, std::size_t length);

// The text in front of its first NUL.
inline std::string_view up_to_nul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// With a blank in place of each carriage return and line feed.
std::string on_one_line(std::string_view text);

std::string_view skip_white(std::string_view text);

// Removes and returns the first `length` bytes, or all when there are fewer.
inline std::string_view take_bytes(std::string_view& text, std::size_t length)
{
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(taken.size());
    return taken;
}

// Removes and returns the first line, with its line feed.
inline std::string_view take_line(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    return take_bytes(text, end == npos ? npos : end + 1);
}

// Removes the character when the text begins with it.
inline bool take_if(std::string_view& text, char wanted)
{
    return text.starts_with(wanted) && !take_bytes(text, 1).empty();
}

// Removes and returns the text in front of the next separator, and removes that too.
std::string_view take_field(std::string_view& text, char separator);

// Every field, empty ones included; none for an empty text.
std::vector<std::string_view> split_fields(std::string_view text, char separator);
std::string join(std::span<const std::string> texts, std::string_view separator);

// Each text followed by a NUL.
std::string multistr(std::span<const std::string> texts);

// These pass over white space and then take the digits. The value wraps at 32 bits.
std::uint32_t parse_dec(std::string_view& cursor);
std::uint32_t parse_hex(std::string_view& cursor);

// A decimal number with an optional sign at the start of a text; 0 when there is none.
std::int32_t leading_number(std::string_view text);

int hex_digit_value(char digit);

} // namespace vesk
