#include "engine/commands/journal/journal_entry.h"

#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/naming/naming.h"
#include "engine/framework/text/name_list.h"
#include "engine/services/files/path.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::string_view field_separator = ", ";
constexpr std::size_t least_digits = 6;
constexpr std::string_view any_directory = "*\\";

bool take_number_field(std::string_view& text)
{
    if (!text.starts_with(field_separator))
        return false;
    text.remove_prefix(field_separator.size());
    return take_bytes(text, text.find_first_not_of("0123456789")).size() >= least_digits;
}

// Where the date and the time stand just as the engine writes them, they mark the end of the user,
// whatever blanks and commas the two fields in front of them hold.
std::size_t find_time_stamp(std::string_view line)
{
    std::size_t at = line.find(field_separator);
    for (; at != npos; at = line.find(field_separator, at + 1)) {
        std::string_view rest = line.substr(at);
        const bool has_date = take_number_field(rest);
        if (has_date && take_number_field(rest) && rest.starts_with(','))
            break;
    }
    return at;
}

// The positions of the separators behind the archive and behind the user.
std::pair<std::size_t, std::size_t> find_name_ends(std::string_view line)
{
    const std::size_t stamp = find_time_stamp(line);
    if (stamp != npos)
        if (const std::size_t end = line.substr(0, stamp).rfind(field_separator); end != npos)
            return {end, stamp};

    std::size_t end = line.find_first_of(", ");
    if (end != npos && line[end] == ',' && !line.substr(end).starts_with(field_separator))
        end = line.find_first_of(", ", end + 1);
    return {end, end == npos ? npos : line.find(',', end + 1)};
}

// Nothing, as for a missing field, for a number beyond 32 bits.
std::optional<std::uint32_t> take_number(std::string_view& rest)
{
    rest = skip_white(rest);
    const std::size_t end = rest.find_first_of(", ");
    if (end == npos)
        return std::nullopt;
    std::string_view field = take_bytes(rest, end + 1);
    return parse_dec(field);
}

struct path_parts {
    std::string directory;
    std::string_view name;
    std::string_view extension;
};

path_parts split_path(std::string_view path)
{
    const std::size_t base = path_base_offset(path);
    const std::string_view name = path.substr(base);
    const std::size_t dot = mbs_rchr(name, '.');
    return {path_with_separators(path.substr(0, base > 0 ? base - 1 : 0), '/'), name.substr(0, dot),
            dot == npos ? "" : name.substr(dot + 1)};
}

// Behind "*/", a pattern names the last directories of a path.
bool directory_matches(std::string_view pattern, std::string_view directory)
{
    if (!pattern.starts_with("*/"))
        return wild_match(pattern, directory, letter_case::ignored);
    pattern.remove_prefix(1);
    return directory.size() >= pattern.size() &&
           same_word(directory.substr(directory.size() - pattern.size()), pattern);
}

bool archive_pattern_match(std::string_view pattern, const path_parts& archive)
{
    const path_parts wanted = split_path(pattern);
    return directory_matches(wanted.directory, archive.directory) &&
           wild_match(wanted.name, archive.name, letter_case::ignored) &&
           wild_match(wanted.extension, archive.extension, letter_case::ignored);
}

bool journal_archive_matches(std::string_view archive, const std::vector<std::string>& patterns)
{
    const path_parts parts = split_path(archive);
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return archive_pattern_match(pattern, parts);
    });
}

std::pair<std::uint32_t, std::uint32_t> journal_key(packed_datetime time)
{
    return {date_val(time), time_val(time)};
}

} // namespace

std::optional<journal_entry> parse_journal_entry(std::string_view line)
{
    const auto [archive_end, user_end] = find_name_ends(line);
    if (user_end == npos)
        return std::nullopt;

    std::string_view rest = line.substr(user_end + 1);
    const auto date = take_number(rest);
    const auto time = take_number(rest);
    const std::string_view command = skip_white(rest);
    if (!date || !time || command.empty())
        return std::nullopt;
    return journal_entry{line.substr(0, archive_end),
                         skip_white(line.substr(0, user_end).substr(archive_end + 1)), *date, *time,
                         command};
}

std::vector<std::string> journal_archive_patterns(std::string_view list)
{
    std::vector<std::string> patterns;
    const auto add_anywhere = [&](std::string_view name) {
        patterns.emplace_back(name);
        patterns.push_back(std::string(any_directory).append(name));
    };
    for (const std::string_view element : list_elements(list)) {
        add_anywhere(element);
        patterns.push_back(path_full(element));
        const auto [directory, workfile] = split_paren_name(element);
        if (!workfile.empty())
            patterns.push_back(path_full(vcs_archive_name(directory, workfile)));
        else if (!path_has_dir(element))
            add_anywhere(vcs_archive_name(std::nullopt, element));
    }
    return patterns;
}

bool journal_filter::passes(const journal_entry& entry) const
{
    const std::pair written(entry.date, entry.time);
    return (archive_patterns.empty() || journal_archive_matches(entry.archive, archive_patterns)) &&
           name_in_list(entry.user, users, user_name_case()) &&
           (dates.from == 0 || written >= journal_key(dates.from)) &&
           (dates.to == end_of_time || written <= journal_key(dates.to)) &&
           name_in_wild_list(entry.command, commands, letter_case::ignored, true);
}

} // namespace vesk
