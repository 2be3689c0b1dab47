// What the two dialects of formatting share.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/text/format.h"

#include <optional>
#include <vector>

namespace vesk {

// Hands out the arguments in order. One of the wrong kind is passed over, so that the later
// conversions still get their own.
class argument_list {
public:
    explicit argument_list(format_args args) : rest_(args) {}

    // Null when there is none left, or the next is of another kind.
    const format_arg* take(format_arg::type kind);

    // A width or precision that "*" stands for.
    std::optional<int> take_width();

private:
    format_args rest_;
};

// Gives the argument that a "*" stands for.
using star_source = function_ref<std::optional<int>()>;

// Removes the leading digits and gives their value, which is limited to that of a sane width.
int take_width_digits(std::string_view& format);

// The number as an unsigned value of its own width.
std::uint64_t unsigned_value(const format_arg& number);

// A format whose conversions all have the form "%n$", made sequential.
struct sequential_format {
    std::string format;
    std::vector<std::size_t> argument_order; // for each conversion, the index of its argument
};

// Nothing for any other format, and for one that does not use each position from 1 up once.
std::optional<sequential_format> make_sequential(std::string_view format);

// What a caller in C passes for a conversion or a "*": an int of which only the low 16 bits count,
// an int, a long, a double, a long double, a text or a pointer.
enum class c_type { short_integer, integer, long_integer, floating, long_floating, text, pointer };

// What a caller in C passes for a sequential format, in the engine's dialect and in the C
// library's.
std::vector<c_type> format_c_types(std::string_view format);
std::vector<c_type> printf_c_types(std::string_view format);

using formatter = void (*)(std::string& out, std::string_view format, argument_list args);

// Runs a formatter, after putting positional arguments into the order of their conversions.
void format_in_order(formatter format_with, std::string& out, std::string_view format,
                     format_args args);

} // namespace vesk
