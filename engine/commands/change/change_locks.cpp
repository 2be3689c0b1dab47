// Taking a lock without a check-out, and removing locks.
#include "engine/commands/change/change_steps.h"
#include "engine/commands/checkout/get_choice.h"
#include "engine/commands/checkout/lock_checks.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/journal/journal.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_has_a_lock{627, "%s: \"%s\" already has a lock on archive \"%s\".\n"};
constexpr message msg_none_of_user{643, "%s: archive \"%s\" has no revision locked by \"%s\".\n"};
constexpr message msg_set_up{899, "%s: archive \"%s\" is set up\n"};
constexpr message msg_for_exclusive{900,
                                    "    for exclusive locking and is already locked by \"%s\".\n"};
constexpr message msg_unlock_not_allowed{906, "    Unlock not allowed by \"%s\".\n"};
constexpr message msg_none_on_revision{907, "%s: no lock on or for rev %s of archive \"%s\".\n"};
constexpr message msg_break_not_allowed{908, "    Breaking a lock not allowed by \"%s\".\n"};
constexpr message msg_no_locks{913, "%s: archive \"%s\" has no locked revisions.\n"};
constexpr message msg_locked{919, "Locked \"%s\" rev %s%s%s.\n"};
constexpr message msg_removed{920, "Removed lock on \"%s\" rev %s for %s owned by \"%s\".\n"};
constexpr message msg_locked_by{921,
                                "Revision %s of archive \"%s\" is locked by\n    \"%s\" for %s."};
constexpr message msg_not_unlocked{922, " Not unlocked.\n"};
constexpr message msg_revision_not_unlocked{923, "Revision %s not unlocked.\n"};

constexpr question ask_branch{
    VESK_ASK_LOCK_MAKES_BRANCH,
    "Locking \"%s\" rev %s will force a branch when checked in, lock anyway?",
    {603, "Locking \"%s\" rev %s will force a branch when checked in,\n  lock anyway? (y/n) "}};
constexpr question ask_unlock_anyway{
    VESK_ASK_UNLOCK_ANYWAY, " Unlock anyway?", {931, " Unlock anyway? (y/n) "}};

// As the user of an unlock request this stands for all lock owners. It is also the default when a
// revision is named without a user.
constexpr std::string_view every_user = "*";

// The kind travels with the text because the same text can be looked up as a number, as a label or
// as either.
struct specification {
    std::string text;
    spec_kind kind;
};

// An empty text leaves the choice to the rest of the request.
specification revision_meant(const arc_change_req& request, const specification& own)
{
    // The request's own text wins, then the label, then the general revision. A lock with an empty
    // text and a general revision of "1.4" gives "1.4", still read with the lock's own kind.
    if (!own.text.empty())
        return own;
    // The label is dereferenced here, so label_may_select must answer true only for a request that
    // has one.
    if (label_may_select(request))
        return {*request.version, spec_kind::version};
    return {request.revision.value_or(""), own.kind};
}

// ---- Unlocking

bool unlock_own(const arc_context& archive, const lock_rec& lock)
{
    // The right is asked for the revision that is locked, not for the one the lock is meant to
    // produce.
    if (user_may(archive, privilege::unlock, lock.revision))
        return true;
    refuse_access(archive.path, msg_unlock_not_allowed);
    return false;
}

// Answers whether the lock may be dropped; the caller sets the mark. A preset no wins over a
// preset yes, and the right is checked before the question, so nobody is asked about a lock they
// may not break.
bool break_other_lock(const arc_context& archive, const lock_rec& lock)
{
    const std::string revision = rev_to_string(lock.revision);
    // This text has no line end. What follows completes the line: " Not unlocked.", the question,
    // or the bare line end before a refusal.
    if (!affirmative || negative)
        Report(standard_stream::error, msg_locked_by, revision, host_path(archive.path), lock.user,
               rev_to_string(lock.target));
    if (negative) {
        Report(standard_stream::error, msg_not_unlocked);
        return false;
    }
    if (!user_may(archive, privilege::break_lock, lock.revision)) {
        // Ends the line that msg_locked_by left open. With `affirmative` set nothing was printed,
        // since `negative` has already returned.
        if (!affirmative)
            errmsg("\n");
        refuse_access(archive.path, msg_break_not_allowed);
        return false;
    }
    if (affirmative || ask(ask_unlock_anyway))
        return true;
    Report(standard_stream::error, msg_revision_not_unlocked, revision);
    return false;
}

// A refused lock counts as matched too. This lets the caller tell "there was no such lock" from
// "there was one, but it stays".
struct unlock_tally {
    int matched = 0;
    bool refused = false;
};

using lock_owners = function_ref<bool(const lock_rec&)>;

// An empty revision matches every lock.
void unlock_walk(arc_context& archive, lock_owners whose, const rev_num& revision,
                 unlock_tally& tally)
{
    // Dropping only sets a mark and erases nothing, so the loop stays valid and record_unlock can
    // still find the dropped locks afterwards.
    for (lock_rec& lock : archive.locks) {
        yield_to_host();
        // A lock on 1.3 for 1.4 is found by either number. Locks already dropped are passed over,
        // so they are neither counted nor reported again.
        if (lock.dropped || !whose(lock) ||
            (!revision.empty() && lock.revision != revision && lock.target != revision))
            continue;
        ++tally.matched;
        // Ownership is tested for each lock, whatever the predicate was, so another user's lock
        // cannot take the path without questions.
        lock.dropped = same_user(lock.user, current_user()) ? unlock_own(archive, lock)
                                                            : break_other_lock(archive, lock);
        if (lock.dropped)
            Report(standard_stream::output, msg_removed, host_path(archive.path),
                   rev_to_string(lock.revision), rev_to_string(lock.target), lock.user);
        else
            tally.refused = true;
    }
}

// ---- Locking

outcome<rev_node*> revision_to_lock(arc_context& archive, const arc_change_req& request,
                                    const std::string& group)
{
    specification wanted = revision_meant(request, {*request.lock, spec_kind::any});
    // The group decides only when the request names no revision at all. If group_rev_above finds
    // nothing, the empty text goes on to the lookup as it is.
    if (wanted.text.empty() && !group.empty())
        if (const rev_num* assigned = group_rev_above(archive, group))
            wanted = {rev_to_string(*assigned), spec_kind::number};
    return revision_or_warning(archive, wanted.text, wanted.kind);
}

// True when the revision already has a successor, or when a live lock exists on it. With 1.3 as
// the tip and one lock on it, a second lock on 1.3 gets the warning. Dropped locks do not count.
bool starts_branch(const arc_context& archive, const rev_node& node)
{
    return !node.is_tip() ||
           std::any_of(archive.locks.begin(), archive.locks.end(), [&](const lock_rec& lock) {
               return !lock.dropped && lock.revision == node.number;
           });
}

} // namespace

// One refusal makes the whole answer an access violation, even if other locks were marked and
// reported as removed. The caller must therefore discard the marks unless the answer is VESK_OK.
result unlock_request(arc_context& archive, const arc_change_req& request)
{
    const std::string shown_archive = host_path(archive.path);
    if (archive.locks.empty()) {
        Report(standard_stream::error, msg_no_locks, prog, shown_archive);
        return gen_err::not_locked;
    }
    const auto [text, kind] = revision_meant(request, {*request.unlock, request.unlock_kind});
    // Without a text the revision stays empty, which unlock_walk takes as a match for every lock.
    // A lookup that fails must not end up there, so it returns first.
    const auto revision = text.empty() ? rev_num() : rev_lookup_spec(archive, text, kind);
    if (!revision)
        return warn(revision.error(), text, shown_archive);

    std::string user = request.unlock_user.value_or("");
    // With neither user nor revision only the current user's locks are meant. With "1.4" alone it
    // is the locks on or for 1.4, whoever owns them; those of others still pass through
    // break_other_lock.
    if (user.empty())
        user = text.empty() ? current_user() : every_user;
    const auto is_own = [](const lock_rec& lock) { return same_user(lock.user, current_user()); };
    const auto is_other = [&](const lock_rec& lock) { return !is_own(lock); };
    const auto is_users = [&](const lock_rec& lock) { return same_user(lock.user, user); };
    unlock_tally tally;
    if (user == every_user) {
        // The user's own locks go first, without questions; the others' follow all the same.
        unlock_walk(archive, is_own, *revision, tally);
        unlock_walk(archive, is_other, *revision, tally);
    } else {
        unlock_walk(archive, is_users, *revision, tally);
    }

    if (tally.matched > 0)
        return tally.refused ? VESK_E_ACCESS_VIOLATION : VESK_OK;
    return text.empty() ? refuse(gen_err::not_locked, msg_none_of_user, shown_archive, user)
                        : refuse(gen_err::not_locked, msg_none_on_revision,
                                 rev_to_string(*revision), shown_archive);
}

// Must run while the dropped locks are still in the context, because they supply the lines when
// the unlock option itself names no revision. A dropped lock on 1.3 owned by ann gives "
// -u1.3:ann", and one of the current user gives " -u1.3".
void record_unlock(const arc_context& archive, const arc_change_req& request)
{
    const auto write_line = [&](const std::string& revision, const std::string& user) {
        write_journal(archive.path, "vcs", " -u" + revision + (user.empty() ? "" : ':' + user));
    };
    if (!request.unlock->empty())
        write_line(*request.unlock, request.unlock_user.value_or(""));
    else
        for (const lock_rec& lock : archive.locks)
            if (lock.dropped)
                write_line(rev_to_string(lock.revision),
                           same_word(lock.user, current_user()) ? "" : lock.user);
    notify_archive_changed(archive.path, archive.workfile, VESK_CHANGE_UNLOCKED,
                           locks_still_held(archive));
}

outcome<std::string> prepare_lock(const arc_context& archive, const arc_change_req& request)
{
    // Without multiLockUser a user may hold one lock per archive. Locks marked as dropped no
    // longer stand in the way.
    if (!settings.multiLockUser && locks_still_held(archive) > 0)
        return failure{refuse(gen_err::locked_revision, msg_has_a_lock, current_user(),
                              host_path(archive.path))};
    // Under exclusive locking any live lock blocks a new one, the user's own included. The loop
    // serves to find an owner to name in the message.
    for (const lock_rec& lock : archive.locks)
        if (!lock.dropped && archive.has(arc_flag::exclusive_lock)) {
            errmsg(msg_set_up, prog, host_path(archive.path));
            errmsg(msg_for_exclusive, lock.user);
            return failure{gen_err::cant_lock};
        }
    // An absent group and an empty one are treated alike: both leave the choice to group_choose.
    return request.group && !request.group->empty() ? *request.group : group_choose();
}

// All refusals return before append_lock, so a refused lock leaves both the records and
// archive.locks as they were. Keep new checks above that call.
result take_lock(arc_context& archive, const arc_change_req& request, const std::string& group,
                 header_records& records)
{
    const auto found = revision_to_lock(archive, request, group);
    if (!found)
        return found.error();
    const rev_node& node = **found;
    if (const result refusal = lock_check_new(archive, current_user(), node, group))
        return refusal;
    if (starts_branch(archive, node))
        if (const result refusal = lock_branch_warning(node, archive.workfile, ask_branch))
            return refusal;

    const lock_rec lock{std::string(current_user()), node.number,
                        rev_next_number_checked(archive, node), group};
    // The record and the context entry are made from the same lock_rec, so the two cannot
    // disagree.
    append_lock(records, lock);
    // The group moves to the locked revision. Its old record is removed and the new one appended,
    // because an assignment through apply_name_change would leave it in its old place.
    if (!group.empty()) {
        apply_name_change(records, {tag::group, name_change::action::remove, group, group});
        records.push_back(group_record(group, node.number));
    }
    archive.locks.push_back(lock);
    // With multiLockRev the line reads "rev 1.3 for 1.4"; otherwise the last two texts are empty
    // and it ends after "1.3".
    Report(standard_stream::output, msg_locked, host_path(archive.path), rev_to_string(node.number),
           settings.multiLockRev ? " for " : "",
           settings.multiLockRev ? rev_to_string(lock.target) : "");
    return VESK_OK;
}

} // namespace vesk
