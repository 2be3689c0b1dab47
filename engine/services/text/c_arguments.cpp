#include "engine/services/text/c_arguments.h"

#include "engine/services/text/conversion.h"

namespace vesk {
namespace {

std::vector<c_type> types_by_position(std::string_view format)
{
    const auto sequential = make_sequential(format);
    if (!sequential)
        return c_types_in(format);
    const std::vector<c_type> in_use = c_types_in(sequential->format);
    if (in_use.size() != sequential->argument_order.size())
        return {};
    std::vector<c_type> types(in_use.size());
    for (std::size_t index = 0; index < in_use.size(); ++index)
        types[sequential->argument_order[index]] = in_use[index];
    return types;
}

} // namespace

std::vector<format_arg> format_args_from(std::string_view format, std::va_list arguments)
{
    std::vector<format_arg> values;
    for (const c_type type : types_by_position(format)) {
        if (type == c_type::text)
            values.emplace_back(va_arg(arguments, const char*));
        else if (type == c_type::long_integer)
            values.emplace_back(va_arg(arguments, long));
        else
            values.emplace_back(va_arg(arguments, int));
    }
    return values;
}

} // namespace vesk
