#include "engine/services/text/c_arguments.h"

#include "engine/services/text/conversion.h"

namespace vesk {
namespace {

using types_finder = std::vector<c_type> (*)(std::string_view format);

std::vector<c_type> types_by_position(std::string_view format, types_finder types_in)
{
    const auto sequential = make_sequential(format);
    if (!sequential)
        return types_in(format);
    const std::vector<c_type> in_use = types_in(sequential->format);
    if (in_use.size() != sequential->argument_order.size())
        return {};
    std::vector<c_type> types(in_use.size());
    for (std::size_t index = 0; index < in_use.size(); ++index)
        types[sequential->argument_order[index]] = in_use[index];
    return types;
}

// Only this function reads the list: on some machines a list that is handed on is a copy, so that
// what a helper read would be read again.
std::vector<format_arg> read_arguments(std::string_view format, types_finder types_in,
                                       std::va_list arguments)
{
    std::vector<format_arg> values;
    for (const c_type type : types_by_position(format, types_in)) {
        switch (type) {
        case c_type::short_integer:
            values.emplace_back(static_cast<std::int16_t>(va_arg(arguments, int)));
            break;
        case c_type::integer:
            values.emplace_back(va_arg(arguments, int));
            break;
        case c_type::long_integer:
            values.emplace_back(va_arg(arguments, long));
            break;
        case c_type::floating:
            values.emplace_back(va_arg(arguments, double));
            break;
        case c_type::long_floating:
            values.emplace_back(static_cast<double>(va_arg(arguments, long double)));
            break;
        case c_type::text:
            values.emplace_back(va_arg(arguments, const char*));
            break;
        case c_type::pointer:
            values.emplace_back(va_arg(arguments, const void*));
            break;
        }
    }
    return values;
}

} // namespace

std::vector<format_arg> format_args_from(std::string_view format, std::va_list arguments)
{
    return read_arguments(format, format_c_types, arguments);
}

std::vector<format_arg> printf_args_from(std::string_view format, std::va_list arguments)
{
    return read_arguments(format, printf_c_types, arguments);
}

} // namespace vesk
