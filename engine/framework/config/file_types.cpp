#include "engine/framework/config/file_types.h"

#include "engine/framework/config/settings.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::size_t suffix_length = 3;

std::vector<filetype_attr> filetype_defaults()
{
    const auto source = [](const char* extension, const char* comment_prefix) {
        return filetype_attr{extension, comment_prefix, "\r\n", true};
    };
    const auto binary = [](const char* extension) {
        return filetype_attr{extension, "", "\r\n", false};
    };
    std::vector<filetype_attr> entries{
        source("c", " * "),     source("h", " * "),     source("pas", " * "), source("mak", "#  "),
        source("for", "C  "),   source("bas", "rem  "), source("prg", "*  "), source("asm", ";  "),
        source("bat", "rem  "), binary("obj"),          binary("lib"),        binary("doc"),
        source("?", "   ")};
    entries.back().archive_suffix = default_archive_suffix;
    return entries;
}

std::vector<filetype_attr> file_types = filetype_defaults();

bool suffix_match(std::string_view extension, std::string_view pattern, letter_case rule)
{
    pattern = without_template_mark(pattern);
    if (extension.size() > std::min(suffix_length, pattern.size()))
        return false;
    for (std::size_t at = 0; at < std::min(suffix_length, pattern.size()); ++at) {
        if (at == extension.size())
            return pattern[at] == '?' && at + suffix_length >= pattern.size();
        if (pattern[at] != '?' && !text_equal(pattern.substr(at, 1), extension.substr(at, 1), rule))
            return false;
    }
    return true;
}

} // namespace

const std::vector<filetype_attr>& ftype_entries()
{
    return file_types;
}

const filetype_attr* ftype_find(std::string_view extension)
{
    const auto found = std::find_if(file_types.begin(), file_types.end(), [&](const auto& each) {
        return same_word(each.extension, extension);
    });
    return found == file_types.end() ? nullptr : &*found;
}

const filetype_attr& ftype_default()
{
    return *std::find_if(file_types.begin(), file_types.end(), [](const filetype_attr& each) {
        return each.extension == default_file_type;
    });
}

const filetype_attr* ftype_of(std::string_view path)
{
    return ftype_find(path_ext(path));
}

std::vector<filetype_attr*> ftype_to_change(std::string_view extension)
{
    if (extension != "*" && !ftype_find(extension))
        file_types.push_back({std::string(extension)});
    std::vector<filetype_attr*> entries;
    for (filetype_attr& each : file_types)
        if (extension == "*" || same_word(each.extension, extension))
            entries.push_back(&each);
    return entries;
}

void ftype_reset()
{
    file_types = filetype_defaults();
}

std::string archive_suffix_for(std::string_view workfile)
{
    const std::string chosen =
        logsuf ? logsuf : ftype_get_attr(workfile, &filetype_attr::archive_suffix).value_or("");
    return std::string(chosen.empty() ? default_archive_suffix : without_template_mark(chosen));
}

bool is_archive_name(std::string_view path)
{
    const letter_case rule =
        platform::names_ignore_case(path) ? letter_case::ignored : letter_case::exact;
    const std::string_view extension = path_ext(path);
    if (logsuf)
        return suffix_match(extension, logsuf, rule);
    return std::any_of(file_types.begin(), file_types.end(), [&](const filetype_attr& each) {
        return each.archive_suffix && suffix_match(extension, *each.archive_suffix, rule);
    });
}

} // namespace vesk
