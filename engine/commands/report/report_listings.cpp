// The reports that give one line to each item, with the archive's path in front.
#include "engine/commands/report/report_parts.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/text/name_list.h"

namespace vesk {
namespace {

constexpr message msg_latest{766, "%s - latest=%s\n"};
constexpr message msg_label_and_latest{767, "%s - %s=%s, latest=%s\n"};

void print_item(const report_job& job, std::string_view name, std::string_view revision)
{
    job.out.print("%s - %s : %s\n", job.path, name, revision);
}

// Takes off an escape character, which makes a label of what looks like a number.
spec_kind take_kind(const report_job& job, std::string_view& text)
{
    const spec_kind given = job.request.revision_kind;
    const bool escaped =
        text.size() > 1 && !nls_isspace(text[1]) && take_if(text, special_chars::escape);
    if (given == spec_kind::group)
        return given;
    if (escaped || (given == spec_kind::version && version_exists(job.archive, text)))
        return spec_kind::version;
    return text.empty() || is_decimal_digit(text[0]) ? spec_kind::number : spec_kind::version;
}

} // namespace

void report_locks(const report_job& job)
{
    for (const lock_rec& lock : job.archive.locks)
        if (user_passes(lock.user, job.request.lockers))
            job.out.print("%s - %s\n", job.path, lock_text(lock));
}

void report_groups(const report_job& job)
{
    for (const auto& [group, revision] : job.archive.groups)
        if (name_in_list(group, job.request.groups.value_or(""), letter_case::exact))
            print_item(job, group, rev_to_string(revision));
}

void report_labels(const report_job& job)
{
    const std::string_view wanted = job.request.label;
    if (wanted.empty()) {
        for (const auto& [label, revision] : job.archive.versions)
            print_item(job, label, label_target_text(revision));
    } else if (const auto revision =
                   rev_lookup_spec(job.archive, wanted, spec_kind::version, branch_rule::keep)) {
        print_item(job, wanted, label_target_text(*revision));
    }
}

void report_newest(const report_job& job)
{
    const auto found =
        rev_lookup_spec(job.archive, job.request.revision.value_or(""), job.request.revision_kind);
    const bool has_one = found && job.archive.has_revisions();
    job.out.print("%s : %s\n", job.path,
                  has_one ? rev_to_string(*found) : std::string(msg_none.text()));
}

result report_latest(const report_job& job)
{
    const std::string given = job.request.revision.value_or("");
    std::string_view text = given;
    const spec_kind kind = take_kind(job, text);
    const auto found = rev_lookup_spec(job.archive, text, kind);
    if (!found)
        return found.error();
    const rev_node* newest =
        found->is_trunk() ? rev_head(job.archive) : rev_find_exact(job.archive, found->branch());
    if (!newest)
        return gen_err::no_revision;
    if (newest->number == *found && !text.empty())
        return VESK_OK;

    const std::string latest = rev_to_string(newest->number);
    if (kind == spec_kind::number)
        job.out.print(msg_latest.text(), job.path, latest);
    else
        job.out.print(msg_label_and_latest.text(), job.path, text, rev_to_string(*found), latest);
    return VESK_OK;
}

} // namespace vesk
