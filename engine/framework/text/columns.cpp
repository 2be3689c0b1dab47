#include "engine/framework/text/columns.h"

#include "engine/framework/abort.h"
#include "engine/services/text/format.h"
#include "engine/services/text/text.h"
#include "veskapi.h"

namespace vesk {
namespace {

constexpr std::string_view separators = " ,\t";
constexpr std::string_view numeric_mark = "(numeric)";
constexpr std::string_view cobol_sequence_columns = "1-6";
constexpr std::uint16_t last_possible_column = 0x7FFF;
constexpr std::int32_t default_number = 10;

bool is_cobol(std::string_view text)
{
    return abbreviates("COBOL", text);
}

// Nothing without digits, or for a value that `Number` cannot hold.
template <std::integral Number>
std::optional<Number> take_number(std::string_view& text)
{
    text = skip_white(text);
    if (text.empty() || !is_decimal_digit(text[0]))
        return std::nullopt;
    return parse_dec<Number>(text);
}

std::optional<column_range> colmask_parse_range(std::string_view& text)
{
    const auto first = take_number<std::uint16_t>(text);
    text = skip_white(text);
    const auto last = take_if(text, '-') ? take_number<std::uint16_t>(text) : first;
    if (!first || !last || *last < *first || (*first == 0 && *last != 0) ||
        *last > last_possible_column)
        return std::nullopt;
    return column_range{*first, *last};
}

std::optional<renumber_rec> parse_renumbering(std::string_view text)
{
    const auto range = colmask_parse_range(text);
    if (!range)
        return std::nullopt;
    renumber_rec rule{range->first, range->last, default_number, default_number};
    for (;;) {
        text.remove_prefix(mbs_spn(text, separators));
        if (text.empty())
            return rule;
        const std::string_view word = take_bytes(text, mbs_cspn(text, " \t0123456789"));
        const auto number = take_number<std::int32_t>(text);
        if (!number || word.empty() || !(abbreviates(word, "from") || abbreviates(word, "by")))
            return std::nullopt;
        (abbreviates(word, "from") ? rule.start : rule.step) = *number;
    }
}

} // namespace

std::string colmask_parse(std::string_view text)
{
    std::string columns;
    for (std::string_view rest = is_cobol(text) ? "1-6(numeric),73-80" : text;;) {
        rest.remove_prefix(mbs_spn(rest, separators));
        if (rest.empty())
            return columns;
        const auto range = colmask_parse_range(rest);
        if (!range)
            vcs_abort(VESK_E_CFG_COLUMNMASK, "%s: error, invalid column range \"%s\".\n", prog,
                      text);
        rest = skip_white(rest);
        const bool numeric = abbreviates(numeric_mark, rest);
        take_bytes(rest, numeric ? numeric_mark.size() : 0);

        columns.resize(std::max<std::size_t>(columns.size(), range->last), unmasked_column);
        for (int column = std::max<int>(range->first, 1); column <= range->last; ++column)
            if (numeric && column == range->first)
                columns[column - 1] = numeric_field_start;
            else if (columns[column - 1] == unmasked_column)
                columns[column - 1] = masked_column;
    }
}

std::optional<column_range> sequence_columns_parse(std::string_view text)
{
    std::string_view rest = is_cobol(text) ? cobol_sequence_columns : text;
    const auto range = colmask_parse_range(rest);
    return range && range->first != 0 && skip_white(rest).empty() ? range : std::nullopt;
}

renumber_rec renumber_parse(std::string_view text)
{
    const auto rule = parse_renumbering(is_cobol(text) ? cobol_sequence_columns : text);
    if (!rule)
        vcs_abort(VESK_E_CFG_RENUMBER, "%s: error, invalid RENUMBER range \"%s\".\n", prog, text);
    return *rule;
}

std::string renumber_describe(const renumber_rec& rule)
{
    return format_text("%u-%u from %lu by %lu", rule.first_column, rule.last_column, rule.start,
                       rule.step);
}

} // namespace vesk
