#include "engine/commands/report/report.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/handles/archive_lists.h"

using namespace vesk;

namespace {

constexpr std::pair<VESK_FLAGS, report_kind> kind_options[] = {
    {VESK_LOG_BRIEF, report_kind::brief},           {VESK_LOG_HEADER, report_kind::header},
    {VESK_LOG_LABELS, report_kind::labels},         {VESK_LOG_LOCKS, report_kind::locks},
    {VESK_LOG_NOT_LATEST, report_kind::not_latest}, {VESK_LOG_NEWEST, report_kind::newest},
    {VESK_LOG_GROUPS, report_kind::groups},
};

// Nothing when the options ask for several.
std::optional<report_kind> kind_of(VESK_FLAGS options)
{
    std::optional<report_kind> chosen;
    for (const auto& [option, kind] : kind_options)
        if ((options & option) && std::exchange(chosen, kind))
            return std::nullopt;
    return chosen.value_or(report_kind::full);
}

// The first of the three arguments that is not empty names the revisions.
report_req request_for(const char* revision, const std::string& label, const std::string& group)
{
    report_req request{.revision = optional_text(revision), .label = label, .groups = group};
    if (text_or_empty(revision).empty() && !(label.empty() && group.empty())) {
        request.revision = label.empty() ? group : label;
        request.revision_kind = label.empty() ? spec_kind::group : spec_kind::version;
    }
    return request;
}

date_range dates_in_order(std::string_view text)
{
    const auto [from, to] = date_range_argument(text);
    return {std::min(from, to), std::max(from, to)};
}

result report_each(ARCHIVEHANDLE handle, std::string_view archives, const report_req& request,
                   report_stream& out)
{
    return for_each_archive(
        handle, archives, {.scope = read_scope::header}, {.unopened = failed_open::go_on},
        [&](arc_context& archive) { return report_archive(archive, request, out); });
}

} // namespace

int16_t VeskLog(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                const char* version, const char* owners, const char* authors, const char* lockers,
                const char* group, const char* dates, const char* output_file, VESK_FLAGS options)
{
    const auto report = [&]() -> result {
        report_req request = request_for(revision, version ? version : "", group ? group : "");
        request.lockers = optional_text(lockers);
        request.authors = optional_text(authors);
        request.owners = optional_text(owners);
        request.checked_in = dates_in_order(text_or_empty(dates));
        request.indent_branches = !(options & VESK_LOG_NO_INDENT);
        const auto kind = kind_of(options);
        if (!kind)
            return VESK_E_INVALID_PARAMETER;
        request.kind = *kind;
        return with_report_stream(
            text_or_empty(output_file), options & VESK_LOG_APPEND, [&](report_stream& out) {
                return report_each(handle, text_or_empty(archive), request, out);
            });
    };
    return api_frame("VeskLog",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::text(version), traced::text(owners), traced::text(authors),
                      traced::text(lockers), traced::text(group), traced::text(dates),
                      traced::text(output_file), traced::flags(options)},
                     report);
}
