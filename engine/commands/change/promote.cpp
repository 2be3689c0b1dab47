/*
 * Moves a group's revision up to the parent group in two phases. plan_promotion makes the checks,
 * asks the question about branches where one is needed, and returns the group, its parent and the
 * revision as one value. carry_out then rewrites the header records from that value and informs
 * the journal, the host and the user. vcs_promote joins the two and adds a message for a missing
 * parent or group. A new check belongs in the planning phase, because carry_out returns nothing
 * and so cannot refuse.
 */
#include "engine/commands/change/promote.h"

#include "engine/archive/format/section_rewrite.h"
#include "engine/commands/checkout/lock_checks.h"
#include "engine/commands/journal/journal.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/promotion.h"
#include "engine/framework/triggers.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_not_allowed{909, "    Promote not allowed by %s.\n"};
constexpr message msg_group_locked{
    914, "%s: group \"%s\" is locked by \"%s\" in archive \"%s\", cannot promote\n"};
constexpr message msg_not_assigned{915,
                                   "%s: promotion group \"%s\" does not exist in archive %s.\n"};
constexpr message msg_will_cross{916,
                                 "%s: promoting \"%s\" from %s will cross a branch boundary.\n"};
constexpr message msg_promotion_aborted{918, "%s: aborted.\n"};
constexpr message msg_promoted{924, "Promoted:  %s, rev %s to '%s'\n"};
constexpr message msg_no_such_group{925, "Promote error:  '%s' no such group\n"};
constexpr message msg_highest_group{
    926, "Promote error:  '%s' is highest group - no additional promotion allowed\n"};
// One ask call supplies the arguments for this text and for the (y/n) one below, so both must take
// the same three in the same order.
constexpr message msg_merge_been_run{
    976, "Promoting \"%s\" from %s to %s will cross a branch boundary,\nhas a merge been run?"};
constexpr message msg_merge_been_run_prompt{
    917,
    "Promoting \"%s\" from %s to %s will cross a branch boundary,\nhas a merge been run? (y/n) "};

struct promotion {
    std::string group;
    std::string parent;
    rev_num revision;
};

bool promote_crosses_branch(const arc_context& archive, const promotion& step)
{
    // A parent group without a revision has no line yet, so the first promotion into it crosses
    // nothing.
    const rev_num* above = archive_group_lookup(archive, step.parent);
    if (!above)
        return false;
    return above->size() == step.revision.size() ? above->branch() != step.revision.branch()
                                                 : rev_compare_prefix(*above, step.revision) != 0;
}

bool may_cross(const arc_context& archive, const promotion& step, answer forced)
{
    const std::string shown_archive = host_path(archive.path);
    // Refusal is tested first, so a global "no" beats a forced yes, and a forced no beats a global
    // "yes". The question is asked only when neither side has settled it.
    if (negative || forced == answer::no)
        Report(standard_stream::error, msg_will_cross, prog, shown_archive, step.group);
    else if (affirmative || forced == answer::yes ||
             ask({VESK_ASK_PROMOTE_ACROSS_BRANCH, msg_merge_been_run, msg_merge_been_run_prompt},
                 shown_archive, step.group, step.parent))
        return true;
    Report(standard_stream::error, msg_promotion_aborted, prog);
    return false;
}

outcome<promotion> plan_promotion(const arc_context& archive, const std::string& group,
                                  answer across_branches)
{
    const auto parent = promo_get_parent(group);
    if (!parent)
        return failure{parent.error()};
    const rev_num* assigned = archive_group_lookup(archive, group);
    const lock_rec* lock = assigned ? group_lock_holder(archive, group) : nullptr;
    // A lock stops the promotion only out of a bottom group; groups higher up move on although
    // their revision is locked.
    if (lock && promo_node_status(group) == promo_status::bottom) {
        Report(standard_stream::error, msg_group_locked, prog, group, lock->user,
               host_path(archive.path));
        return failure{VESK_E_LOCKED_REVISION};
    }
    if (!user_may(archive, privilege::promote, {}, group))
        return failure{err_result_code(refuse_access(archive.path, msg_not_allowed))};
    // Tested after the rights, so a user who may not promote gets that refusal and does not learn
    // whether the group is assigned.
    if (!assigned) {
        Report(standard_stream::error, msg_not_assigned, prog, group, host_path(archive.path));
        return failure{VESK_E_NO_GROUP};
    }

    // The revision is copied here, so the plan does not depend on the pointer into the archive
    // once the header is rewritten.
    promotion step{group, *parent, *assigned};
    if (promote_crosses_branch(archive, step) && !may_cross(archive, step, across_branches))
        return failure{VESK_E_PROMOTE_XBRANCH};
    return step;
}

// Another spelling of either name goes too, unless the tree knows it as a group of its own.
bool is_superseded(const log_record& record, const promotion& step)
{
    if (record.tag != tag::group)
        return false;
    const std::string name = named_revision_of(record).name;
    return name == step.group || name == step.parent ||
           ((same_word(name, step.group) || same_word(name, step.parent)) &&
            promo_node_status(name) == promo_status::absent);
}

void carry_out(arc_context& archive, const promotion& step)
{
    // Raised before the header records are read, so nothing has been changed when the trigger
    // runs.
    event_raise(
        event::pre_promote,
        {.archive = archive.path, .user = std::string(current_user()), .group = step.group});
    header_records records = log_read_header_records(archive);
    // The old records of both groups go, and one for the parent is added. With Dev at 1.4 and Test
    // at 1.2, promoting Dev leaves Test at 1.4 and no record for Dev.
    std::erase_if(records, [&](const log_record& record) { return is_superseded(record, step); });
    records.push_back(group_record(step.parent, step.revision));
    log_write_header(archive, records);

    const std::string revision = rev_to_string(step.revision);
    // For that example the journal gets "vpromote -r1.4" and " -gDev(Test)".
    write_journal(archive.path, "vpromote -r" + revision,
                  format_text(" -g%s(%s)", step.group, step.parent));
    notify_archive_changed(archive.path, archive.workfile, VESK_CHANGE_PROMOTED,
                           lock_count_user(archive, current_user()));
    Report(standard_stream::output, msg_promoted, host_path(archive.path), revision, step.parent);
}

} // namespace

result vcs_promote(arc_context& archive, const std::string& group, answer across_branches)
{
    const auto step = plan_promotion(archive, group, across_branches);
    // The locked and cross-branch refusals were reported while planning, so they pass through here
    // without a second message.
    if (step)
        carry_out(archive, *step);
    else if (step.error() == VESK_E_PROMO_NO_PARENT)
        Report(standard_stream::output, msg_highest_group, group);
    else if (step.error() == VESK_E_NO_GROUP)
        Report(standard_stream::output, msg_no_such_group, group);
    return step.error();
}

} // namespace vesk
