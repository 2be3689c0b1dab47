#include "engine/framework/trigger_values.h"

#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/path.h"
#include "engine/services/system/environment.h"
#include "platform/command_line.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::size_t longest_description = 1023;
constexpr std::string_view description_variable = "EVENTCHGDESC";
constexpr std::string_view parameter_placeholder = "__EventParmFile__";

using replacements = std::vector<std::pair<std::string_view, std::string>>;

// Each replacement serves once.
std::string with_replacements(std::string_view word, replacements& unused)
{
    std::string filled;
    while (!word.empty()) {
        const auto found = std::find_if(unused.begin(), unused.end(), [&](const auto& each) {
            return word.starts_with(each.first);
        });
        if (found == unused.end()) {
            filled += take_bytes(word, mbs_charlen(word));
            continue;
        }
        word.remove_prefix(found->first.size());
        filled += found->second;
        unused.erase(found);
    }
    return filled;
}

} // namespace

trigger_values::trigger_values(const raised_event& raised) : raised_(raised)
{
    using platform::host_path;
    const event_rec& values = raised.values;
    const std::string description(
        up_to_nul(values.description.value_or("")).substr(0, longest_description));
    variables_ = {
        {"EVENTNAME", "__EventName__", raised.name},
        {"EVENTARCHIVE", "__EventArchive__", host_path(values.archive)},
        {"EVENTWORKFILE", "__EventWorkfile__", host_path(values.workfile)},
        {"EVENTUSERID", "__EventUserID__", values.user},
        {"EVENTLOCK", "__EventLock__", values.lock ? "YES" : ""},
        {"EVENTREVISION", "__EventRevision__", values.revision},
        {"EVENTVERSION", "__EventVersion__", values.version},
        {"EVENTGROUP", "__EventGroup__", values.group},
        {"EVENTJOURNALFILE", "__EventJournalFile__", host_path(values.journal_file)},
        {"EVENTJOURNALENTRY", "__EventJournalEntry__",
         std::string(text_strip_trailing(values.journal_entry, "\r\n"))},
        {"EVENTDATE", "__EventDate__", format_text("%06lu", date_val(raised.time))},
        {"EVENTTIME", "__EventTime__", format_text("%06lu", time_val(raised.time))},
        {description_variable, "__EventChgDesc__", description},
    };
}

std::vector<std::string> trigger_values::environment() const
{
    const auto own = env_task_array();
    std::vector<std::string> entries(own.begin(), own.end());
    for (const variable& each : variables_) {
        const std::string start = std::string(each.name) + '=';
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(start); });
        if (!each.value.empty())
            entries.push_back(start + each.value);
    }
    return entries;
}

std::string trigger_values::fill_in(std::string_view command_line)
{
    replacements unused;
    for (const variable& each : variables_)
        unused.emplace_back(each.placeholder, each.value);
    if (mbs_str(command_line, parameter_placeholder) != npos)
        unused.emplace_back(parameter_placeholder, write_parameter_file());

    std::vector<std::string> words = platform::split_command_line(command_line);
    for (std::string& word : words)
        word = with_replacements(word, unused);
    return platform::join_command_line(words);
}

// One line for each variable, a missing value included. The description comes last and whole, so
// it alone keeps its line ends.
std::string trigger_values::write_parameter_file()
{
    std::string text;
    for (const variable& each : variables_)
        if (each.name != description_variable)
            text += format_text("%s=%s\n", each.name, on_one_line(each.value));
    text += format_text("%s=%s\n", description_variable, raised_.values.description.value_or(""));

    parameter_file_ =
        block_file(xio_create_unique(settings.workDir, "parm%04x.tmp", xio_flag::temporary));
    const xio_handle file = parameter_file_.get();
    if (!xio_write(file, text) || !xio_flush(file))
        rpt_verr(file, msg_temp_label);
    return platform::native_path(path_full(xio_name(file)));
}

} // namespace vesk
