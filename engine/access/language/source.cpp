#include "engine/access/language/source.h"

#include "engine/services/dates/date_parser.h"
#include "engine/services/dates/time_format.h"

namespace vesk {
namespace {

constexpr std::string_view blanks = " \t";

bool is_comment(std::string_view line)
{
    line = skip_white(line);
    return line.starts_with('!') || line.starts_with('#');
}

// The dumper writes dates in the locale's form, which users' dates need not have.
std::optional<packed_datetime> parse_moment(std::string_view text, date_fill fill)
{
    text = text_strip_trailing(skip_white(text), blanks);
    if (const auto dumped = date_from_locale_text(text))
        return dumped;
    const auto typed = date_parse(text, fill);
    return typed ? std::optional(*typed) : std::nullopt;
}

} // namespace

std::vector<std::string> logical_lines(std::string_view source)
{
    std::vector<std::string> lines;
    std::string joined;
    for (source = source.substr(0, source.find(ctrl_z)); !source.empty();) {
        std::string_view line = text_strip_trailing(take_bytes(source, source.find('\n')), "\r");
        take_bytes(source, 1);
        const bool continued = is_comment(line) || mbs_ends_with(line, '\\');
        if (!is_comment(line))
            joined += up_to_nul(line.substr(0, line.size() - continued));
        if (continued && !source.empty())
            continue;
        if (!skip_white(joined).empty())
            lines.emplace_back(skip_white(joined));
        joined.clear();
    }
    return lines;
}

std::string_view name_delimiters(db_type type)
{
    switch (type) {
    case db_type::privilege_name:
        return ":";
    case db_type::user_name:
        return "(/\t";
    case db_type::group_name:
        return ":( \t";
    case db_type::privilege_promo_group:
    case db_type::group_user:
    case db_type::group_group:
        return ", \t";
    default:
        return ", \t)";
    }
}

// The quotes close in front of a quote of the name's own, and what follows them is appended.
std::string name_text(const db_rec& record)
{
    const std::string_view name = record.name;
    const bool begins_line = record.type == db_type::privilege_promo_group;
    const bool needs_quotes = mbs_pbrk(name, name_delimiters(record.type)) != npos ||
                              name.find_first_of("\"= \t") == 0 || name.ends_with(' ') ||
                              name.ends_with('\t') || mbs_ends_with(name, '\\') ||
                              (begins_line && is_comment(name));
    std::string_view rest = name;
    const std::string quoted(take_bytes(rest, mbs_chr(name, '"')));
    return needs_quotes ? '"' + quoted + '"' + std::string(rest) : record.name;
}

bool is_writable_name(std::string_view name)
{
    return !name.empty() && mbs_pbrk(name, "\"\r\n") == npos && name.find(ctrl_z) == npos;
}

std::optional<std::string> take_name(std::string_view& line, std::string_view delimiters)
{
    std::string_view rest = skip_white(line);
    std::string name;
    if (take_if(rest, '"')) {
        if (mbs_chr(rest, '"') == npos)
            return std::nullopt;
        name = take_field(rest, '"');
    }
    name += text_strip_trailing(take_bytes(rest, mbs_cspn(rest, delimiters)), blanks);
    line = skip_white(rest);
    return name.empty() ? std::nullopt : std::optional(name);
}

std::vector<std::string> take_names(std::string_view& line, std::string_view ends)
{
    const std::string delimiters = ", \t" + std::string(ends);
    std::vector<std::string> names;
    while (auto name = take_name(line, delimiters)) {
        names.push_back(std::move(*name));
        take_if(line, ',');
    }
    return names;
}

std::optional<validity> parse_validity(std::string_view text)
{
    const bool is_range = mbs_chr(text, '*') != npos;
    const std::string_view from = take_field(text, '*');
    const std::string_view until = is_range ? text : from;
    const auto start = skip_white(from).empty() ? 0 : parse_moment(from, date_fill::earliest);
    const auto end =
        skip_white(until).empty() ? end_of_time : parse_moment(until, date_fill::latest);
    if (!start || !end || !is_valid_expiry(*end))
        return std::nullopt;
    return validity{*start, *end};
}

std::string without_password(std::string_view line)
{
    const std::size_t slash = mbs_chr(line, '/');
    return slash == npos ? std::string(line) : std::string(line.substr(0, slash)) + "/...";
}

} // namespace vesk
