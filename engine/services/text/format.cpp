// The engine's own dialect:  % [flags] [width] [, maximum width] [. precision] [l] conversion
#include "engine/services/text/conversion.h"
#include "engine/services/text/text.h"

#include <array>
#include <charconv>

namespace vesk {
namespace {

constexpr std::string_view conversion_letters = "Xbcdosux";

struct specification {
    int width = 0;
    std::optional<int> maximum_width;
    std::optional<int> precision;
    char padding = ' ';
    char sign = 0;
    bool left_justified = false;
    bool alternate = false;
    bool is_long = false;
    bool lacks_argument = false;
    char letter = 0;
};

bool starts_with_amount(std::string_view format)
{
    return !format.empty() && (is_decimal_digit(format[0]) || format[0] == '*');
}

// Digits, or "*" for an argument. Of several in a row the last one counts.
int take_amount(std::string_view& format, star_source take_star, specification& spec)
{
    int amount = 0;
    while (starts_with_amount(format)) {
        if (!take_if(format, '*'))
            amount = take_width_digits(format);
        else if (const auto given = take_star())
            amount = std::max(*given, 0);
        else
            spec.lacks_argument = true;
    }
    return amount;
}

// Digits of the width that begin with "0", also behind a "*".
bool asks_for_zeros(std::string_view width)
{
    return width.starts_with('0') || width.find("*0") != npos;
}

void take_flags(std::string_view& format, specification& spec)
{
    for (;;) {
        if (take_if(format, '+'))
            spec.sign = '+';
        else if (take_if(format, ' '))
            spec.sign = spec.sign ? spec.sign : ' ';
        else if (take_if(format, '#'))
            spec.alternate = true;
        else if (take_if(format, '-'))
            spec.left_justified = true;
        else
            return;
    }
}

// Reads what follows a "%"; nothing when that is malformed.
std::optional<specification> take_specification(std::string_view& format, star_source take_star)
{
    specification spec;
    take_flags(format, spec);
    const std::string_view width_start = format;
    spec.width = take_amount(format, take_star, spec);
    if (asks_for_zeros(width_start.substr(0, width_start.size() - format.size())))
        spec.padding = '0';
    if (take_if(format, ',')) {
        if (!starts_with_amount(format))
            return std::nullopt;
        if (const int maximum = std::max(take_amount(format, take_star, spec), spec.width);
            maximum > 0)
            spec.maximum_width = maximum;
    }
    if (take_if(format, '.')) {
        if (!starts_with_amount(format))
            return std::nullopt;
        spec.precision = take_amount(format, take_star, spec);
    }
    spec.is_long = take_if(format, 'l');
    if (format.empty() || conversion_letters.find(format[0]) == npos)
        return std::nullopt;
    spec.letter = take_bytes(format, 1)[0];
    return spec;
}

std::string digits_of(std::uint64_t value, int base)
{
    std::array<char, 64> buffer;
    return {buffer.data(), std::to_chars(buffer.begin(), buffer.end(), value, base).ptr};
}

std::string number_text(const format_arg& number, const specification& spec)
{
    const std::uint64_t value = unsigned_value(number);
    const bool zero_is_blank = spec.precision == 0 && spec.width == 0 && !spec.alternate;
    switch (spec.letter) {
    case 'c': {
        // A one-character string, which a NUL leaves empty.
        const auto byte = static_cast<char>(value);
        return byte == '\0' ? std::string() : std::string(1, byte);
    }
    case 'd':
        if (spec.sign && number.number >= 0)
            return spec.sign + digits_of(value, 10);
        return std::to_string(number.number);
    case 'u':
        return digits_of(value, 10);
    case 'b':
        return digits_of(value, 2);
    case 'o':
        if (value == 0)
            return zero_is_blank ? "" : "0";
        return (spec.alternate ? "0" : "") + digits_of(value, 8);
    default:
        if (value == 0 && zero_is_blank)
            return "";
        const std::string text = (spec.alternate ? "0x" : "") + digits_of(value, 16);
        return spec.letter == 'X' ? mbs_upr(text) : text;
    }
}

bool starts_with_sign(std::string_view text, const specification& spec)
{
    return text.starts_with('-') || text.starts_with('+') ||
           (spec.letter == 'd' && text.starts_with(' '));
}

void append_padded(std::string& out, std::string_view text, const specification& spec)
{
    const std::size_t width = spec.width;
    if (text.size() >= width) {
        out += text;
        return;
    }
    const std::size_t missing = width - text.size();
    if (spec.left_justified) {
        out.append(text).append(missing, spec.padding);
        return;
    }
    if (spec.padding == '0' && starts_with_sign(text, spec))
        out += take_bytes(text, 1);
    out.append(missing, spec.padding).append(text);
}

// False when there is no argument for the conversion.
bool append_conversion(std::string& out, const specification& spec, argument_list& args)
{
    const format_arg* arg =
        args.take(spec.letter == 's' ? format_arg::type::text : format_arg::type::number);
    if (!arg || spec.lacks_argument)
        return false;
    const std::size_t longest = spec.maximum_width ? *spec.maximum_width : npos;
    if (spec.letter == 's') {
        const std::size_t precision = spec.precision ? *spec.precision : npos;
        append_padded(out, arg->text.substr(0, std::min(longest, precision)), spec);
        return true;
    }
    const std::string text = number_text(*arg, spec);
    append_padded(out, text.size() > longest ? std::string(longest, '*') : text, spec);
    return true;
}

void format_sequentially(std::string& out, std::string_view format, argument_list args)
{
    const auto take_star = [&] { return args.take_width(); };
    for (;;) {
        out += take_bytes(format, mbs_chr(format, '%'));
        if (format.empty())
            return;
        const std::string_view start = format;
        format.remove_prefix(1);
        if (take_if(format, '%')) {
            out += '%';
        } else if (const auto spec = take_specification(format, take_star)) {
            if (!append_conversion(out, *spec, args))
                out += start.substr(0, start.size() - format.size());
        } else if (!format.empty()) {
            // A malformed conversion is text; one that the end of the format cuts off is dropped.
            out += '%';
            format = start.substr(1);
        }
    }
}

} // namespace

void format_append(std::string& out, std::string_view format, format_args args)
{
    format_in_order(format_sequentially, out, format, args);
}

std::size_t format_vsnprintf(std::span<char> buffer, std::string_view format, format_args args)
{
    if (buffer.empty())
        return 0;
    std::string text;
    format_append(text, format, args);
    const std::size_t stored = text.copy(buffer.data(), buffer.size() - 1);
    buffer[stored] = '\0';
    return stored;
}

// A number is 16 bits unless "l" makes it a long.
std::vector<c_type> format_c_types(std::string_view format)
{
    std::vector<c_type> types;
    const auto take_star = [&] {
        types.push_back(c_type::short_integer);
        return 0;
    };
    for (take_field(format, '%'); !format.empty(); take_field(format, '%')) {
        if (take_if(format, '%'))
            continue;
        const auto spec = take_specification(format, take_star);
        if (spec && spec->letter == 's')
            types.push_back(c_type::text);
        else if (spec)
            types.push_back(spec->is_long ? c_type::long_integer : c_type::short_integer);
    }
    return types;
}

} // namespace vesk
