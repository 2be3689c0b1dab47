// The C library's dialect:  % [flags] [width] [. precision] [h, l or L] conversion
#include "engine/services/text/conversion.h"
#include "engine/services/text/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vesk {
namespace {

constexpr std::string_view integer_letters = "cdiouxX";
constexpr std::string_view floating_letters = "eEfgG";
constexpr int default_floating_precision = 6;
constexpr int lowest_fixed_exponent = -4; // of a "g" that prints without an exponent

struct specification {
    std::string_view flags;
    int width = 0; // below 0 to pad on the right
    std::optional<int> precision;
    std::string_view size; // h, l, L
    char letter = 0;

    bool has(char flag) const { return flags.find(flag) != npos; }
};

std::optional<int> take_amount(std::string_view& format, star_source take_star)
{
    return take_if(format, '*') ? take_star() : take_width_digits(format);
}

std::optional<specification> take_specification(std::string_view& format, star_source take_star)
{
    specification spec{take_bytes(format, format.find_first_not_of("-+ #0"))};
    const auto width = take_amount(format, take_star);
    if (!width)
        return std::nullopt;
    spec.width = spec.has('-') ? -std::abs(*width) : *width;
    if (take_if(format, '.')) {
        const auto precision = take_amount(format, take_star);
        if (!precision)
            return std::nullopt;
        // One below 0, from a "*", counts as none.
        if (*precision >= 0)
            spec.precision = precision;
    }
    spec.size = take_bytes(format, format.find_first_not_of("hlL"));
    if (format.empty())
        return std::nullopt;
    spec.letter = take_bytes(format, 1)[0];
    return spec;
}

void append_padded(std::string& out, std::string_view text, int width)
{
    const std::ptrdiff_t missing = std::abs(width) - std::ssize(text);
    if (missing <= 0)
        out += text;
    else if (width > 0)
        out.append(missing, ' ').append(text);
    else
        out.append(text).append(missing, ' ');
}

std::string_view prefix_of(const format_arg& number, const specification& spec)
{
    if (spec.letter == 'd' || spec.letter == 'i') {
        if (number.number < 0)
            return "-";
        return spec.has('+') ? "+" : spec.has(' ') ? " " : "";
    }
    return spec.has('#') && number.number != 0 && nls_tolower(spec.letter) == 'x' ? "0x" : "";
}

std::string number_text(const format_arg& number, const specification& spec)
{
    std::string text(prefix_of(number, spec));
    const std::uint64_t magnitude =
        text == "-" ? 0 - static_cast<std::uint64_t>(number.number) : unsigned_value(number);
    const int base = spec.letter == 'o' ? 8 : nls_tolower(spec.letter) == 'x' ? 16 : 10;

    std::array<char, 24> buffer;
    std::string_view digits(buffer.data(),
                            std::to_chars(buffer.begin(), buffer.end(), magnitude, base).ptr);
    if (magnitude == 0 && spec.precision == 0)
        digits = "";
    const std::ptrdiff_t least_digits =
        spec.precision.value_or(spec.has('0') ? spec.width - std::ssize(text) : 0);
    text.append(std::max<std::ptrdiff_t>(least_digits - std::ssize(digits), 0), '0').append(digits);
    if (spec.letter == 'o' && spec.has('#') && !text.starts_with('0'))
        text.insert(text.begin(), '0');
    return spec.letter == 'X' ? mbs_upr(text) : text;
}

std::string chars_of(double magnitude, std::chars_format style, int precision)
{
    std::string text(std::numeric_limits<double>::max_exponent10 + precision + 8, '\0');
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), magnitude, style, precision).ptr;
    text.resize(end - text.data());
    return text;
}

int exponent_of(std::string_view scientific)
{
    std::string_view exponent = scientific.substr(scientific.find('e') + 1);
    take_if(exponent, '+');
    int value = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), value);
    return value;
}

// The alternate form of "g" keeps its trailing zeros, so it is made from the other two: without an
// exponent when the exponent is at least -4 and below the number of significant digits.
std::string alternate_general(double magnitude, int significant)
{
    const std::string scientific =
        chars_of(magnitude, std::chars_format::scientific, significant - 1);
    const int exponent = exponent_of(scientific);
    if (exponent >= lowest_fixed_exponent && exponent < significant)
        return chars_of(magnitude, std::chars_format::fixed, significant - 1 - exponent);
    return scientific;
}

// A finite magnitude. The alternate form always has a decimal point.
std::string floating_digits(double magnitude, const specification& spec)
{
    const int precision = spec.precision.value_or(default_floating_precision);
    const bool alternate = spec.has('#');
    std::string digits;
    switch (nls_tolower(spec.letter)) {
    case 'e':
        digits = chars_of(magnitude, std::chars_format::scientific, precision);
        break;
    case 'f':
        digits = chars_of(magnitude, std::chars_format::fixed, precision);
        break;
    default:
        if (!alternate)
            return chars_of(magnitude, std::chars_format::general, std::max(precision, 1));
        digits = alternate_general(magnitude, std::max(precision, 1));
    }
    if (alternate && digits.find('.') == npos)
        digits.insert(std::min(digits.find('e'), digits.size()), 1, '.');
    return digits;
}

// Zeros that the "0" flag asks for go behind the sign; an infinity or a NaN gets none.
std::string floating_text(double value, const specification& spec)
{
    std::string text(std::signbit(value) ? "-" : spec.has('+') ? "+" : spec.has(' ') ? " " : "");
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else {
        const std::string digits = floating_digits(std::fabs(value), spec);
        const std::ptrdiff_t zeros =
            spec.has('0') ? spec.width - std::ssize(text) - std::ssize(digits) : 0;
        text.append(std::max<std::ptrdiff_t>(zeros, 0), '0').append(digits);
    }
    return spec.letter == 'E' || spec.letter == 'G' ? mbs_upr(text) : text;
}

bool is_floating(const specification& spec)
{
    return floating_letters.find(spec.letter) != npos;
}

// What the conversion takes, if it is one.
std::optional<c_type> c_type_of(const specification& spec)
{
    if (spec.letter == 's')
        return c_type::text;
    if (spec.letter == 'p')
        return c_type::pointer;
    if (is_floating(spec))
        return spec.size.find('L') != npos ? c_type::long_floating : c_type::floating;
    if (integer_letters.find(spec.letter) != npos)
        return spec.size.find('l') != npos ? c_type::long_integer : c_type::integer;
    return std::nullopt;
}

// False for an unknown conversion, and for one without a fitting argument.
bool append_conversion(std::string& out, const specification& spec, argument_list& args)
{
    using enum format_arg::type;
    const auto type = c_type_of(spec);
    if (!type)
        return false;
    const format_arg* arg = args.take(*type == c_type::text      ? text
                                      : *type == c_type::pointer ? pointer
                                      : is_floating(spec)        ? floating
                                                                 : number);
    if (!arg)
        return false;

    if (arg->kind == text) {
        append_padded(out, arg->text.substr(0, spec.precision.value_or(-1)), spec.width);
    } else if (arg->kind == pointer) {
        const auto address = reinterpret_cast<std::uintptr_t>(arg->pointer);
        append_padded(out, "0x" + number_text(address, {.letter = 'x'}), spec.width);
    } else if (arg->kind == floating) {
        append_padded(out, floating_text(arg->real, spec), spec.width);
    } else if (spec.letter == 'c') {
        append_padded(out, std::string(1, static_cast<char>(arg->number)), spec.width);
    } else {
        append_padded(out, number_text(*arg, spec), spec.width);
    }
    return true;
}

void print_sequentially(std::string& out, std::string_view format, argument_list args)
{
    const auto take_star = [&] { return args.take_width(); };
    for (;;) {
        out += take_bytes(format, format.find('%'));
        if (format.empty())
            return;
        const std::string_view start = format;
        format.remove_prefix(1);
        if (take_if(format, '%'))
            out += '%';
        else if (const auto spec = take_specification(format, take_star);
                 !spec || !append_conversion(out, *spec, args))
            out += start.substr(0, start.size() - format.size());
    }
}

} // namespace

void printf_append(std::string& out, std::string_view format, format_args args)
{
    format_in_order(print_sequentially, out, format, args);
}

std::vector<c_type> printf_c_types(std::string_view format)
{
    std::vector<c_type> types;
    const auto take_star = [&] {
        types.push_back(c_type::integer);
        return std::optional(0);
    };
    for (take_field(format, '%'); !format.empty(); take_field(format, '%')) {
        if (take_if(format, '%'))
            continue;
        if (const auto spec = take_specification(format, take_star))
            if (const auto type = c_type_of(*spec))
                types.push_back(*type);
    }
    return types;
}

} // namespace vesk
