#include "engine/services/text/conversion.h"

#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr int widest = 0x7FFF;
constexpr std::size_t longest_positional_format = 1024;
constexpr std::size_t most_positions = 9;

bool uses_each_position_once(std::vector<std::size_t> order)
{
    std::sort(order.begin(), order.end());
    for (std::size_t index = 0; index < order.size(); ++index)
        if (order[index] != index)
            return false;
    return !order.empty() && order.size() <= most_positions;
}

} // namespace

const format_arg* argument_list::take(format_arg::type kind)
{
    if (rest_.empty())
        return nullptr;
    const format_arg& next = rest_.front();
    rest_ = rest_.subspan(1);
    return next.kind == kind ? &next : nullptr;
}

std::optional<int> argument_list::take_width()
{
    const format_arg* width = take(format_arg::type::number);
    if (!width)
        return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(width->number, -widest, widest));
}

int take_width_digits(std::string_view& format)
{
    int value = 0;
    while (!format.empty() && is_decimal_digit(format[0]))
        value = std::min(value * 10 + (take_bytes(format, 1)[0] - '0'), widest);
    return value;
}

std::uint64_t unsigned_value(const format_arg& number)
{
    const int unused_bits = 64 - 8 * std::max(number.bytes, 2);
    return static_cast<std::uint64_t>(number.number) << unused_bits >> unused_bits;
}

std::optional<sequential_format> make_sequential(std::string_view format)
{
    if (format.find('$') == npos || format.size() > longest_positional_format)
        return std::nullopt;
    sequential_format made;
    for (;;) {
        made.format += take_bytes(format, mbs_chr(format, '%'));
        if (format.empty())
            break;
        made.format += take_bytes(format, 1);
        if (format.starts_with('%')) {
            made.format += take_bytes(format, 1);
            continue;
        }
        const int position = take_width_digits(format);
        if (position == 0 || !take_if(format, '$'))
            return std::nullopt;
        made.argument_order.push_back(position - 1);
    }
    return uses_each_position_once(made.argument_order) ? std::optional(made) : std::nullopt;
}

void format_in_order(formatter format_with, std::string& out, std::string_view format,
                     format_args args)
{
    const auto sequential = make_sequential(format);
    if (!sequential || sequential->argument_order.size() > args.size()) {
        format_with(out, format, argument_list(args));
        return;
    }
    std::vector<format_arg> ordered;
    for (const std::size_t index : sequential->argument_order)
        ordered.push_back(args[index]);
    format_with(out, sequential->format, argument_list(ordered));
}

} // namespace vesk
