// Everyday operations on texts. None of them splits a double-byte character.
#pragma once

#include "engine/services/text/mbs.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// The value when `Number` can hold it. A number read from outside is never wrapped or cut to fit
// its field: it is refused.
template <std::integral Number, std::integral Value>
constexpr std::optional<Number> fitting(std::optional<Value> value)
{
    if (!value || !std::in_range<Number>(*value))
        return std::nullopt;
    return static_cast<Number>(*value);
}

// Passes over white space, then takes the digits in `base` (10 or 16): 0 when there are none, and
// nothing when their value is beyond 64 bits. The cursor is left behind the digits in either case.
std::optional<std::uint64_t> parse_digits(std::string_view& cursor, unsigned base);

// The same, for a value that must fit in `Number`.
template <std::integral Number = std::uint32_t>
std::optional<Number> parse_dec(std::string_view& cursor)
{
    return fitting<Number>(parse_digits(cursor, 10));
}

template <std::integral Number = std::uint32_t>
std::optional<Number> parse_hex(std::string_view& cursor)
{
    return fitting<Number>(parse_digits(cursor, 16));
}

// A decimal number with an optional sign at the start of a text, after white space: 0 when there
// is none, and nothing when it is beyond 64 bits.
std::optional<std::int64_t> leading_integer(std::string_view text);

// The same, for a value that must fit in `Number`.
template <std::integral Number = std::int32_t>
std::optional<Number> leading_number(std::string_view text)
{
    return fitting<Number>(leading_integer(text));
}

int hex_digit_value(char digit);

} // namespace vesk
