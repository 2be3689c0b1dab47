/*
 * Decides whether a lock may be placed, and for which development group. lock_check_new runs its
 * tests from the user's rights through the archive, the group and the user's other locks to the
 * locks on the revision, and stops at the first refusal. The one test that may put a question
 * comes last, so nobody is asked about a lock that would be refused anyway. Locks marked as
 * dropped count for nothing in these tests. The tests read the archive and change nothing in it.
 */
#include "engine/commands/checkout/lock_checks.h"

#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/promotion.h"
#include "engine/framework/questions.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_will_branch{
    110, "%s: Locking \"%s\" rev %s will create a branch when checked in.\n"};
constexpr message msg_lock_not_allowed{
    245, "%s: access violation, archive \"%s\" may not be locked by \"%s\"\n"};
constexpr message msg_no_lock_checking{246, "%s: lock checking not enabled on archive \"%s\".\n"};
constexpr message msg_choose_group{854, "Please choose one of the above: "};
constexpr message msg_groups_exist{855, "The following development groups exist in the model:\n"};
constexpr message msg_not_development{889, "%s: group \"%s\" is not a development group.\n"};
constexpr message msg_group_locked{
    890, "%s: group %s already associated with rev %s and locked by %s.\n"};
constexpr message msg_group_elsewhere{891, "%s: group %s already associated with rev %s\n"};
constexpr message msg_group_required{
    892, "%s: group name required for locking when promotion model is in effect.\n"};
constexpr message msg_one_lock_only{893, "%s: only one lock allowed per user per archive\n"};
constexpr message msg_has_lock{894, "    \"%s\" has a lock on rev %s in archive \"%s\"\n"};
constexpr message msg_already_locked{895,
                                     "%s: rev %s in archive \"%s\" already locked by \"%s\"\n"};

// Put only when query_answer leaves the matter open; a fixed yes or no settles it without asking.
constexpr question ask_additional_lock{
    VESK_ASK_ADDITIONAL_LOCK,
    "Rev %s in archive \"%s\" already locked.\nApply additional lock?",
    {0, "Apply additional lock? (y/n) "}};

// An empty group passes only where no development groups exist. A named one must be at the bottom
// of the tree, and if the archive has already assigned it a revision, that has to be the one being
// locked.
result check_group(const arc_context& archive, const rev_node& node, std::string_view group)
{
    if (group.empty())
        return promo_development_groups().empty() ? VESK_OK
                                                  : refuse(VESK_E_NO_GROUP, msg_group_required);
    if (promo_node_status(group) != promo_status::bottom)
        return refuse(VESK_E_NOT_DEV_GROUP, msg_not_development, group);

    const rev_num* assigned = archive_group_lookup(archive, group);
    if (!assigned)
        return VESK_OK;
    // Tested before the numbers are compared, so a group that is locked is refused even for its
    // own revision. If "Dev" is at 1.3 and unlocked, 1.3 passes here and 1.4 is refused below.
    if (const lock_rec* lock = group_lock_holder(archive, group))
        return refuse(VESK_E_GROUP_LOCKED, msg_group_locked, group, rev_to_string(*assigned),
                      lock->user);
    if (*assigned != node.number)
        return refuse(VESK_E_GROUP_EXISTS, msg_group_elsewhere, group, rev_to_string(*assigned));
    return VESK_OK;
}

// Unless multiLockUser is set, one live lock on whatever revision of this archive is enough to
// refuse the user another.
result check_locks_of_user(const arc_context& archive, std::string_view user)
{
    if (settings.multiLockUser)
        return VESK_OK;
    for (const lock_rec& lock : archive.locks)
        if (!lock.dropped && same_user(lock.user, user)) {
            errmsg(msg_one_lock_only, prog);
            errmsg(msg_has_lock, user, rev_to_string(lock.revision), host_path(archive.path));
            return gen_err::locked_revision;
        }
    return VESK_OK;
}

result check_locks_on_revision(const arc_context& archive, const rev_node& node)
{
    // With multiLockRev off the answer is fixed at no, so an existing lock on the revision refuses
    // the new one without a question.
    const answer forced = settings.multiLockRev ? query_answer(query::additional_lock) : answer::no;
    if (forced == answer::yes)
        return VESK_OK;

    const std::string revision = rev_to_string(node.number);
    bool locked = false;
    // Runs on after the first match so that each holder can be named. Whose lock it is makes no
    // difference: one held by the same user counts as well.
    for (const lock_rec& lock : archive.locks) {
        if (lock.dropped || lock.revision != node.number)
            continue;
        locked = true;
        // With a question callback registered, these lines are not written.
        if (!callback_registered(VESK_CB_QUESTION))
            errmsg(msg_already_locked, prog, revision, host_path(archive.path), lock.user);
    }
    if (!locked ||
        (forced == answer::ask && ask(ask_additional_lock, revision, host_path(archive.path))))
        return VESK_OK;
    return gen_err::locked_revision;
}

} // namespace

result lock_check_new(const arc_context& archive, std::string_view user, const rev_node& node,
                      std::string_view group)
{
    // Locking the tip and locking an older revision are separate rights, so holding one does not
    // grant the other.
    const privilege needed = node.is_tip() ? privilege::lock_tip : privilege::lock_nontip;
    if (!check_access(&archive, user, needed, node.number, group))
        return refuse(gen_err::access_violation, msg_lock_not_allowed, host_path(archive.path),
                      user);
    if (!archive.has(arc_flag::check_lock))
        return refuse(gen_err::lock_checking_off, msg_no_lock_checking, host_path(archive.path));
    if (const result refusal = check_group(archive, node, group))
        return refusal;
    if (const result refusal = check_locks_of_user(archive, user))
        return refusal;
    return check_locks_on_revision(archive, node);
}

// Does not test whether a branch will really arise; the caller has to know that. The caller also
// supplies the question, which is given the workfile and the revision in that order.
result lock_branch_warning(const rev_node& node, std::string_view workfile, const question& asked)
{
    if (!settings.branchWarn)
        return VESK_OK;
    const std::string revision = rev_to_string(node.number);
    const answer forced = query_answer(query::lock_makes_branch);
    // A fixed no puts no question, so this message tells the user what was refused. A fixed yes
    // passes silently.
    if (forced == answer::no)
        errmsg(msg_will_branch, prog, host_path(workfile), revision);
    else if (forced == answer::yes || ask(asked, host_path(workfile), revision))
        return VESK_OK;
    return refuse(VESK_E_BRANCHWARN, msg_aborted);
}

const lock_rec* group_lock_holder(const arc_context& archive, std::string_view group)
{
    // An empty group matches nothing; otherwise it would find locks that were taken without one.
    // The pointer leads into archive.locks and is good only while that list is unchanged.
    for (const lock_rec& lock : archive.locks)
        if (!lock.dropped && !group.empty() && lock.group == group)
            return &lock;
    return nullptr;
}

std::string group_choose()
{
    const std::vector<std::string> groups = promo_development_groups();
    if (groups.size() == 1)
        return groups.front();
    // Under `negative` several groups also give an empty name, and nothing is printed. check_group
    // refuses an empty name as long as development groups exist.
    if (groups.empty() || negative)
        return {};

    Report(standard_stream::output, msg_groups_exist);
    for (const std::string& group : groups)
        Report(standard_stream::output, "\t%s\n", group);
    get_user_line(msg_choose_group);
}

} // namespace vesk
