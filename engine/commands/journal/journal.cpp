#include "engine/commands/journal/journal.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/messages.h"
#include "engine/framework/triggers.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_journal_label{251, "journal "};
constexpr message msg_cannot_access{252, "%s: cannot access journal file \"%s\".\n"};

constexpr std::string_view line_end = "\r\n";
constexpr std::size_t longest_line = 199;
constexpr std::size_t first_field_count = 4;

// Without its end. `arguments` begin with the path, and `free_text` is the index of one of them.
std::string fitted_line(std::string_view format, std::vector<format_arg> arguments,
                        std::optional<std::size_t> free_text)
{
    std::string line;
    const auto format_line = [&] {
        line.clear();
        format_append(line, format, arguments);
        return std::max(line.size() + line_end.size(), longest_line) - longest_line;
    };

    std::size_t excess = format_line();
    if (excess > 0 && free_text) {
        std::string_view& text = arguments[*free_text].text;
        text = text_cut(text, text.size() - std::min(excess, text.size()));
        excess = format_line();
    }
    if (excess > 0) {
        std::string_view& path = arguments.front().text;
        if (excess >= path.size())
            path = path_base(path);
        else
            path.remove_prefix(excess + (mbs_byte_type(path, excess) == byte_type::trail));
        format_line();
    }
    return on_one_line(line);
}

// A line that could not be written whole is taken out again.
bool append_line(std::string_view journal, std::string_view line)
{
    auto file =
        vcs_sopen(journal, {platform::access_mode::append, platform::creation::create_or_open});
    const auto before = file ? file.status() : std::nullopt;
    if (!before)
        return false;
    if (file.write(line))
        return file.close();
    file.truncate(before->size);
    return false;
}

} // namespace

std::optional<std::string> journal_path(std::string_view archive)
{
    if (!settings.journal)
        return std::nullopt;
    const std::string& setting = *settings.journal;
    if (setting.empty())
        return path_join(path_dir(archive), journal_file_name);
    if (file_is_dir(setting))
        return path_join(setting, journal_file_name);
    return path_has_dir(setting) ? setting : path_join(path_dir(archive), setting);
}

void write_journal(std::string_view archive, std::string_view command, std::string_view free_text)
{
    write_journal(archive, "%s, %s, %06lu, %06lu, %s%s%s", make_format_args(command, free_text), 1);
}

void write_journal(std::string_view archive, std::string_view line_format, format_args values,
                   std::optional<std::size_t> free_value)
{
    const auto journal = journal_path(archive);
    if (!journal)
        return;

    const std::string shown_archive = platform::host_path(archive);
    const packed_datetime now = date_now();
    std::vector<format_arg> arguments{shown_archive, current_user(), date_val(now), time_val(now)};
    arguments.insert(arguments.end(), values.begin(), values.end());
    arguments.emplace_back(""); // the line end, which is added once the line has none inside
    if (free_value)
        *free_value += first_field_count;
    const std::string line =
        fitted_line(line_format, std::move(arguments), free_value).append(line_end);

    exclusion guard(*journal, open_mode::update, msg_journal_label);
    if (append_line(*journal, line))
        event_raise(event::post_journal, {.archive = std::string(archive),
                                          .user = std::string(current_user()),
                                          .journal_file = *journal,
                                          .journal_entry = line});
    else
        errmsg(msg_cannot_access, prog, platform::host_path(*journal));
    guard.release();
}

} // namespace vesk
