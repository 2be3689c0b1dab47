#include "engine/services/text/text.h"

#include <limits>

namespace vesk {

bool text_equal(std::string_view left, std::string_view right, letter_case rule)
{
    if (rule == letter_case::exact || left.size() != right.size())
        return left == right;
    for (std::size_t at = 0; at < left.size(); at += mbs_charlen(left, at)) {
        const bool same = is_double_byte(left, at)
                              ? left.substr(at, 2) == right.substr(at, 2)
                              : nls_tolower(left[at]) == nls_tolower(right[at]);
        if (!same)
            return false;
    }
    return true;
}

bool text_nequal(std::string_view left, std::string_view right, std::size_t count, letter_case rule)
{
    return text_equal(left.substr(0, count), right.substr(0, count), rule);
}

bool text_replace_first(std::string& text, std::string_view wanted, std::string_view replacement)
{
    const std::size_t at = mbs_str(text, wanted);
    if (at != npos)
        text.replace(at, wanted.size(), replacement);
    return at != npos;
}

std::string_view text_strip_trailing(std::string_view text, std::string_view set)
{
    std::size_t length = text.find_last_not_of(set) + 1;
    if (mbs_byte_type(text, length) == byte_type::trail)
        ++length;
    return text.substr(0, length);
}

std::string_view text_cut(std::string_view text, std::size_t length)
{
    return text.substr(0, mbs_byte_type(text, length) == byte_type::trail ? length - 1 : length);
}

std::string on_one_line(std::string_view text)
{
    std::string line(text);
    for (char& byte : line)
        if (is_line_end(byte))
            byte = ' ';
    return line;
}

std::string_view skip_white(std::string_view text)
{
    while (!text.empty() && nls_isspace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view take_field(std::string_view& text, char separator)
{
    const std::string_view field = take_bytes(text, mbs_chr(text, separator));
    take_bytes(text, 1);
    return field;
}

std::vector<std::string_view> split_fields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    const bool ends_with_empty_field = mbs_ends_with(text, separator);
    while (!text.empty())
        fields.push_back(take_field(text, separator));
    if (ends_with_empty_field)
        fields.emplace_back();
    return fields;
}

std::string join(std::span<const std::string> texts, std::string_view separator)
{
    std::string joined;
    for (const std::string& text : texts)
        joined.append(&text == texts.data() ? "" : separator).append(text);
    return joined;
}

std::string multistr(std::span<const std::string> texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined.append(text).push_back('\0');
    return joined;
}

std::optional<std::uint64_t> parse_digits(std::string_view& cursor, unsigned base)
{
    const auto is_digit = base == 16 ? nls_isxdigit : is_decimal_digit;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    bool fits = true;
    for (cursor = skip_white(cursor); !cursor.empty() && is_digit(cursor[0]);) {
        const auto digit = static_cast<unsigned>(hex_digit_value(take_bytes(cursor, 1)[0]));
        fits = fits && value <= (most - digit) / base;
        if (fits)
            value = value * base + digit;
    }
    return fits ? std::optional(value) : std::nullopt;
}

std::optional<std::int64_t> leading_integer(std::string_view text)
{
    text = skip_white(text);
    const bool below_zero = take_if(text, '-');
    if (!below_zero)
        take_if(text, '+');
    const auto magnitude = parse_dec<std::uint64_t>(text);
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!magnitude || *magnitude > most + (below_zero ? 1 : 0))
        return std::nullopt;
    return below_zero ? static_cast<std::int64_t>(0 - *magnitude)
                      : static_cast<std::int64_t>(*magnitude);
}

int hex_digit_value(char digit)
{
    return is_decimal_digit(digit) ? digit - '0' : nls_tolower(digit) - 'a' + 10;
}

} // namespace vesk
