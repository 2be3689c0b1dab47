#include "engine/commands/journal/journal_listing.h"

#include "engine/commands/journal/journal.h"
#include "engine/commands/journal/journal_locks.h"
#include "engine/commands/report_stream.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/messages.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/text/name_list.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_no_files{72, "%s: no files processed.\n"};
constexpr message msg_cannot_open{313, "%s: error, cannot open journal file \"%s\" for reading.\n"};
constexpr message msg_format_error{314, "%s: format error in line %ld of journal file \"%s\".\n"};

constexpr std::size_t longest_line_read = 1 << 20;
constexpr std::int32_t lines_between_yields = 1024;

// False at the end of the file. The line has no white space at either end.
bool journal_read_line(xio_handle file, std::string& line)
{
    line.clear();
    const file_offset length = xio_gets(file, line, longest_line_read, {.terminator = '\n'});
    if (length < 0)
        rpt_verr(file, "");
    line = skip_white(text_strip_trailing(line, " \t\r\n\v\f\x1A"));
    return length > 0;
}

result for_each_entry(xio_handle file, std::string_view path,
                      function_ref<void(std::string_view line, const journal_entry&)> visit)
{
    std::string line;
    for (std::int32_t number = 1; journal_read_line(file, line); ++number) {
        if (number % lines_between_yields == 1)
            yield_to_host();
        if (line.empty())
            continue;
        const auto entry = parse_journal_entry(line);
        if (!entry) {
            errmsg(msg_format_error, prog, number, host_path(path));
            return VESK_E_BAD_JOURNAL_FILE;
        }
        visit(line, *entry);
    }
    return VESK_OK;
}

result list_journal(std::string_view path, const journal_filter& filter, bool list_locks,
                    report_stream& output)
{
    // No share mode: a long listing must not keep the commands from journalling.
    const block_file file(xio_open(path, 0));
    if (!file.is_open()) {
        errmsg(msg_cannot_open, prog, host_path(path));
        return VESK_E_FILE_NOT_FOUND;
    }

    std::vector<journal_lock> locks;
    const result code = for_each_entry(file.get(), path, [&](auto line, const auto& entry) {
        if (!filter.passes(entry))
            return;
        if (list_locks)
            follow_locks(locks, entry);
        else
            output.write(std::string(line) + '\n');
    });
    for (const journal_lock& lock : locks) {
        yield_to_host();
        output.write(format_text("%s %s %s\n", lock.archive, lock.user, lock.revision));
    }
    return code;
}

bool has_wildcard_directory(std::string_view archives)
{
    const auto elements = list_elements(archives);
    return std::any_of(elements.begin(), elements.end(), [](std::string_view element) {
        return mbs_pbrk(element, "*?") < path_base_offset(element);
    });
}

std::vector<std::string> journals_named(std::string_view name)
{
    if (name.empty())
        return find_journals();
    if (!path_has_wildcards(name))
        return {std::string(name)};
    auto matches = file_list_matches(name, true);
    if (matches.empty())
        warn(gen_err::no_files_match, host_path(name));
    return matches;
}

} // namespace

std::vector<std::string> find_journals()
{
    if (!settings.journal)
        return {};
    const std::string name(settings.journal->empty() ? journal_file_name : *settings.journal);
    if (file_is_dir(name))
        return {path_full(path_join(name, journal_file_name))};
    if (path_has_dir(name))
        return {path_full(name)};

    std::vector<std::string> journals;
    const auto look_in = [&](const std::string& directory) {
        std::string path = path_full(path_join(directory, name));
        const auto is_listed = [&](const std::string& listed) { return same_path(listed, path); };
        if (file_exists(path) && std::none_of(journals.begin(), journals.end(), is_listed))
            journals.push_back(std::move(path));
        return true;
    };
    look_in("");
    for_each_archive_dir(look_in);
    return journals;
}

result list_journals(const journal_request& request)
{
    const journal_filter filter{.archive_patterns = journal_archive_patterns(request.archives),
                                .users = request.users,
                                .commands = request.commands,
                                .dates = date_range_argument(request.dates)};
    if (has_wildcard_directory(request.archives))
        return VESK_E_INVALID_PARAMETER;

    return with_report_stream(request.output_file, request.append, [&](report_stream& output) {
        const std::vector<std::string> journals = journals_named(request.journals);
        if (journals.empty()) {
            errmsg(msg_no_files, prog);
            return result{VESK_E_NO_JOURNAL_FILES};
        }
        result last_failure = VESK_OK;
        for (const std::string& journal : journals) {
            yield_to_host();
            if (const result code = list_journal(journal, filter, request.locks, output))
                last_failure = code;
            if (last_failure && request.journals.empty())
                break;
        }
        return last_failure;
    });
}

} // namespace vesk
