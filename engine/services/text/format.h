// Formatted text. Formats come from catalogs and directives, so arguments are typed values: a
// conversion that asks for a missing argument, or one of another kind, is printed as text.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

// One argument. A number keeps the width of its own type, whether or not its conversion has an
// "l": int16_t{-5} prints as 65531 under "%u", and an int above 65,535 prints in full. Only the C
// library's dialect prints a floating value.
struct format_arg {
    enum class type { number, floating, text, pointer };

    template <std::integral T>
    format_arg(T value)
        : kind(type::number), number(static_cast<std::int64_t>(value)), bytes(sizeof(T))
    {}
    template <std::floating_point T>
    format_arg(T value) : kind(type::floating), real(static_cast<double>(value))
    {}
    format_arg(std::string_view value) : kind(type::text), text(value) {}
    format_arg(const std::string& value) : kind(type::text), text(value) {}
    format_arg(const char* value) : kind(type::text), text(value ? value : "") {}
    format_arg(const void* value) : kind(type::pointer), pointer(value) {}

    type kind;
    std::int64_t number = 0;
    int bytes = 0;
    double real = 0;
    std::string_view text;
    const void* pointer = nullptr;
};

using format_args = std::span<const format_arg>;

// The values as an array that converts to `format_args`. It refers to the texts and must not
// outlive them.
template <class... Values>
std::array<format_arg, sizeof...(Values)> make_format_args(const Values&... values)
{
    return {format_arg(values)...};
}

// Appends in the engine's own dialect: the conversions b, c, d, o, s, u, x and X, a maximum width
// after a comma, and positional arguments. Messages, questions and journal lines use it.
void format_append(std::string& out, std::string_view format, format_args args);

// Appends in the dialect of the C library's printf, with positional arguments: what a conversion
// prints is what the C library prints in its "C" locale. Reports and traces use it.
void printf_append(std::string& out, std::string_view format, format_args args);

// In the engine's dialect, stores as much as fits in front of a NUL, and gives the length of that.
std::size_t format_vsnprintf(std::span<char> buffer, std::string_view format, format_args args);

template <class... Values>
std::size_t format_snprintf(std::span<char> buffer, std::string_view format,
                            const Values&... values)
{
    return format_vsnprintf(buffer, format, make_format_args(values...));
}

template <class... Values>
std::string format_text(std::string_view format, const Values&... values)
{
    std::string text;
    format_append(text, format, make_format_args(values...));
    return text;
}

template <class... Values>
std::string printf_text(std::string_view format, const Values&... values)
{
    std::string text;
    printf_append(text, format, make_format_args(values...));
    return text;
}

// The library's console output. There is no console, so the text goes nowhere and the answer is 0.
template <class... Values>
int printf_stub(std::string_view /*format*/, const Values&... /*values*/)
{
    return 0;
}

} // namespace vesk
