#include "engine/commands/command_messages.h"
#include "engine/commands/report/report_parts.h"
#include "engine/commands/rights.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_header{739, "header"};
constexpr message msg_header_or_revision{740, "header or revision"};

constexpr std::string_view closing_line = "===================================\n\n";

bool shows_header(report_kind kind)
{
    return kind != report_kind::brief && kind != report_kind::not_latest;
}

bool shows_revisions(report_kind kind)
{
    return kind == report_kind::full || kind == report_kind::brief;
}

result check_view_rights(const arc_context& archive, report_kind kind)
{
    const bool no_header = shows_header(kind) && !user_may(archive, privilege::view_archive_header);
    const bool no_revisions =
        shows_revisions(kind) && !user_may(archive, privilege::view_archive_rev);
    if (!no_header && !no_revisions)
        return VESK_OK;
    const message& refused = !no_revisions ? msg_header
                             : no_header   ? msg_header_or_revision
                                           : msg_revision_word;
    return refuse_access(archive.path, msg_viewing_not_allowed, refused);
}

outcome<rev_range> range_of(arc_context& archive, const report_req& request)
{
    if (request.revision_kind != spec_kind::group)
        return rev_parse_range(archive, request.revision, request.revision_kind);
    if (!archive.has_revisions())
        return failure{VESK_E_NO_REVISION};
    const auto number = rev_lookup_spec(archive, request.revision.value_or(""), spec_kind::group);
    if (!number)
        return failure{number.error()};
    return rev_range{*number, *number};
}

bool archive_passes(const arc_header& archive, const report_req& request)
{
    return (!request.lockers || !archive.locks.empty()) &&
           user_passes(archive.owner.value_or(""), request.owners);
}

result report_blocks(const report_job& job)
{
    const auto range = range_of(job.archive, job.request);
    if (!range)
        return range.error();
    if (!archive_passes(job.archive, job.request))
        return VESK_OK;
    report_header(job);
    if (shows_revisions(job.request.kind))
        report_revisions(job, *range);
    job.out.write(closing_line);
    return VESK_OK;
}

} // namespace

result report_archive(arc_context& archive, const report_req& request, report_stream& out)
{
    if (const result refusal = check_view_rights(archive, request.kind))
        return refusal;
    const report_job job{archive, request, out, platform::host_path(archive.path)};
    switch (request.kind) {
    case report_kind::full:
    case report_kind::brief:
    case report_kind::header:
        return report_blocks(job);
    case report_kind::not_latest:
        return report_latest(job);
    case report_kind::labels:
        report_labels(job);
        break;
    case report_kind::newest:
        report_newest(job);
        break;
    case report_kind::locks:
        report_locks(job);
        break;
    case report_kind::groups:
        report_groups(job);
        break;
    }
    return VESK_OK;
}

} // namespace vesk
