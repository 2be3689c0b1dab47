/*
 * Settles the number, the parent and the group of a new revision, and the lock that the check-in
 * uses up. choose_lock takes one of two routes, by whether the archive demands locks. Both end in
 * place_at, where parent_of_new refuses a number that exists already or is older than its line. On
 * the lock route the candidates come from own_locks as pointers into the archive, and use_lock
 * marks the chosen one as dropped once the place is accepted. An archive without revisions goes
 * through choose_first_revision instead, since the other route relies on a head revision.
 */
#include "engine/commands/checkin/choose_lock.h"

#include "engine/commands/rights.h"
#include "engine/framework/questions.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_nothing_to_branch{35, "Archive %s has no revisions from which to branch.\n"};
constexpr message msg_no_first_parent{
    36, "%s: parent branch of specified revision does not exist in\n"};
constexpr message msg_archive_aborted{37, "    archive \"%s\".  Check in aborted.\n"};
constexpr message msg_nothing_locked{38, "%s: archive \"%s\" has no revision locked\n"};
constexpr message msg_by_user_aborted{39, "    by \"%s\".  Check in aborted.\n"};
constexpr message msg_exists{40, "%s: specified revision already exists in archive \"%s\".\n"};
constexpr message msg_precedes{41, "%s: specified revision precedes an existing revision\n"};
constexpr message msg_in_archive_aborted{42, "    in archive \"%s\".  Check in aborted.\n"};
constexpr message msg_no_parent{43, "%s: parent branch of specified revision does not exist\n"};
constexpr message msg_revision_archive{44, "%s: revision %s archive \"%s\"\n"};
constexpr message msg_revision_of_archive{46, "%s: revision %s of archive \"%s\"\n"};
constexpr message msg_name_aborted{49, "    \"%s\".  Check in aborted.\n"};
constexpr message msg_owns_locks{858, "%s owns locks on the following revisions:\n"};
constexpr message msg_owns_future_locks{860, "%s owns locks on the following future revisions:\n"};
constexpr message msg_no_number{886, "%s: Invalid or missing revision number.\n"};
constexpr message msg_not_locked_by{887, "    is not locked by \"%s\".  Check-in aborted.\n"};
constexpr message msg_choose{928, "Please choose one of the above: "};
constexpr message msg_reserved_by{953, "    is reserved by %s.  Check in aborted.\n"};

using lock_list = std::vector<lock_rec*>;

// Prints one sentence in two halves: `reason` must take just the program name and `where` just the
// archive path, and the two texts have to read on from each other.
failure refuse_number(const arc_context& archive, const message& reason, const message& where)
{
    errmsg(reason, prog);
    errmsg(where, host_path(archive.path));
    return {gen_err::bad_revision};
}

failure refuse_without_lock(const arc_context& archive)
{
    errmsg(msg_nothing_locked, prog, host_path(archive.path));
    errmsg(msg_by_user_aborted, current_user());
    return {gen_err::not_locked};
}

// Those of the acting user: on one revision, or for the empty number on any.
lock_list own_locks(arc_context& archive, const rev_num& revision = {})
{
    // These are pointers and not copies, because use_lock sets `dropped` through them. They hold
    // only as long as archive.locks keeps its elements in place.
    lock_list locks;
    for (lock_rec& lock : archive.locks)
        if (same_user(lock.user, current_user()) && (revision.empty() || lock.revision == revision))
            locks.push_back(&lock);
    return locks;
}

// ---- Choosing among several locks is for the console, so none is ever chosen.

failure leave_unchosen(const arc_context& archive, const put_request& request,
                       function_ref<void()> list_choices)
{
    if (negative)
        return refuse_number(archive, msg_no_number, msg_name_aborted);
    // Listed before the test for prompting, so a run that may not ask still shows which locks
    // there were to choose from.
    list_choices();
    if (request.no_prompt)
        fail(gen_err::input_required, host_path(archive.path));
    get_user_line(msg_choose);
}

failure ask_own_lock(const arc_context& archive, const put_request& request, const lock_list& locks)
{
    return leave_unchosen(archive, request, [&] {
        Report(standard_stream::output, msg_owns_locks, current_user());
        // A lock on 1.3 that reserved 1.4 for group Dev is shown as "1.3 for rev 1.4 (Dev)".
        for (const lock_rec* lock : locks)
            Report(standard_stream::output, "\t%s for rev %s%s\n", rev_to_string(lock->revision),
                   rev_to_string(lock->target),
                   lock->group.empty() ? "" : " (" + lock->group + ')');
    });
}

failure ask_future_rev(const arc_context& archive, const put_request& request,
                       const lock_list& locks)
{
    return leave_unchosen(archive, request, [&] {
        Report(standard_stream::output, msg_owns_future_locks, current_user());
        // These locks are all on the same revision, so only the reserved numbers tell them apart.
        for (const lock_rec* lock : locks)
            Report(standard_stream::output, "\t%s\n", rev_to_string(lock->target));
    });
}

// ---- The lock

// Among several on the revision, the one that was taken for `target`.
outcome<lock_rec*> lock_on(arc_context& archive, const put_request& request,
                           const rev_num& revision, const rev_num& target = {})
{
    const lock_list locks = own_locks(archive, revision);
    if (locks.empty()) {
        errmsg(msg_revision_archive, prog, rev_to_string(revision), host_path(archive.path));
        errmsg(msg_not_locked_by, current_user());
        return failure{gen_err::not_locked};
    }
    for (lock_rec* lock : locks)
        if (locks.size() == 1 || lock->target == target)
            return lock;
    return ask_future_rev(archive, request, locks);
}

outcome<lock_rec*> lock_without_number(arc_context& archive, const put_request& request)
{
    const lock_list locks = own_locks(archive);
    if (locks.empty())
        return refuse_without_lock(archive);
    // A single lock is taken even if its group differs from the one requested. The test for an
    // empty request.group matters with several: without it, the first lock that has no group would
    // match a request that names none.
    for (lock_rec* lock : locks)
        if (locks.size() == 1 || (!request.group.empty() && lock->group == request.group))
            return lock;

    // Neither count nor group has decided, so the version label is tried; the user's lock on the
    // labelled revision is then the one meant.
    const rev_num* labelled = version_find_rev(archive, text_unescape(request.version));
    if (!labelled)
        return ask_own_lock(archive, request, locks);
    // The lookups below search the tree, which must be read in full first.
    log_extend_scope(archive, read_scope::everything);
    const rev_node* node = rev_find_exact(archive, *labelled);
    // A label may stand on a number that has no revision of its own; the lock is then sought on
    // the parent of that number.
    if (!node)
        node = archive.tree.parent_of(*labelled);
    return lock_on(archive, request, node ? node->number : *labelled);
}

// Another user's lock holds the whole line on which it was taken. The trunk is one line, whichever
// release the new number opens.
result check_reservation(arc_context& archive, const rev_num& number)
{
    const rev_num line = (number.is_trunk() ? rev_head(archive)->number : number).branch();
    for (const lock_rec& lock : archive.locks)
        if (!same_user(lock.user, current_user()) && lock.target.size() == line.size() + 1 &&
            lock.target.starts_with(line)) {
            errmsg(msg_revision_of_archive, prog, rev_to_string(number), host_path(archive.path));
            errmsg(msg_reserved_by, lock.user);
            return gen_err::not_locked;
        }
    return VESK_OK;
}

// ---- The number

// The revision from which a new number would grow, provided that nothing on its line is newer.
outcome<rev_node*> parent_of_new(arc_context& archive, const rev_num& number)
{
    rev_node* head = rev_head(archive);
    // The common case is answered from the head, before the whole archive is read. With head 1.7,
    // each of 1.8, 1.12 and 2.1 grows from 1.7; the numbers need not be consecutive.
    if (number.is_trunk() && number > head->number)
        return head;

    log_extend_scope(archive, read_scope::everything);
    if (archive.tree.find(number))
        return failure{refuse(gen_err::bad_revision, msg_exists, host_path(archive.path))};
    rev_node* parent = number.empty() ? nullptr : archive.tree.parent_of(number);
    const rev_node* last = parent ? archive.tree.last_of(number.branch()) : nullptr;
    if (number.is_trunk() || (last && last->number > number))
        return refuse_number(archive, msg_precedes, msg_in_archive_aborted);
    // An empty number ends in a refusal too, as it was given no parent above.
    if (!parent)
        return refuse_number(archive, msg_no_parent, msg_in_archive_aborted);
    return parent;
}

outcome<revision_place> place_at(arc_context& archive, const rev_num& number)
{
    const auto parent = parent_of_new(archive, number);
    if (!parent)
        return failure{parent.error()};
    // The group stays empty here; use_lock fills it in from the lock.
    return revision_place{number, *parent};
}

// A stored lock need not have reserved a number.
rev_num number_for(arc_context& archive, const lock_rec& lock)
{
    // A reserved number is used as it stands. Without one, the next number after the locked
    // revision is worked out; if that revision is not found, the empty target goes back and
    // parent_of_new refuses it.
    const rev_node* locked = lock.target.empty() ? rev_find_node(archive, lock.revision) : nullptr;
    return locked ? rev_next_number_checked(archive, *locked) : lock.target;
}

outcome<revision_place> use_lock(arc_context& archive, const outcome<lock_rec*>& chosen,
                                 const rev_num& number = {})
{
    // Takes the outcome itself, so that callers can pass on a lock search directly and its refusal
    // comes through unchanged.
    if (!chosen)
        return failure{chosen.error()};
    lock_rec& lock = **chosen;
    auto place = place_at(archive, number.empty() ? number_for(archive, lock) : number);
    // Dropped only once the number is accepted, so a refused check-in leaves the lock as it was.
    if (place) {
        lock.dropped = true;
        place->group = lock.group;
    }
    return place;
}

outcome<revision_place> place_by_lock(arc_context& archive, const put_request& request,
                                      const rev_num& given)
{
    if (archive.locks.empty())
        return refuse_without_lock(archive);
    if (given.empty())
        return use_lock(archive, lock_without_number(archive, request));
    // A number that is found names the locked revision, not the one to create: given 1.3 with a
    // lock on it for 1.4, the check-in creates 1.4.
    if (rev_find_node(archive, given))
        return use_lock(archive, lock_on(archive, request, given));

    const auto parent = parent_of_new(archive, given);
    if (!parent)
        return failure{parent.error()};
    // Someone without a lock on the parent skips the reservation test, and lock_on below then
    // reports the missing lock instead.
    if (!own_locks(archive, (*parent)->number).empty())
        if (const result refusal = check_reservation(archive, given))
            return failure{refusal};
    // The given number serves twice: it picks among several locks on the parent, and it overrides
    // what the lock reserved. With 1.7 locked for 1.8 and 1.9 given, the revision becomes 1.9.
    return use_lock(archive, lock_on(archive, request, (*parent)->number, given), given);
}

outcome<revision_place> place_without_lock(arc_context& archive, const put_request& request,
                                           const rev_num& given)
{
    if (!given.empty())
        return place_at(archive, given);
    // The request's revision is a starting point only when it is marked as a default; otherwise,
    // or when it matches no revision, the new one grows from the head.
    const rev_node* start =
        request.revision_is_default ? rev_spec_node(archive, request.revision) : nullptr;
    return place_at(archive, rev_next_number_checked(archive, start ? *start : *rev_head(archive)));
}

} // namespace

outcome<revision_place> choose_lock(arc_context& archive, const put_request& request,
                                    const rev_num& given)
{
    auto place = archive.has(arc_flag::check_lock) ? place_by_lock(archive, request, given)
                                                   : place_without_lock(archive, request, given);
    // A forced branch replaces the number chosen so far, even one that the request gave: on tip
    // 1.7, the 1.8 gives way to a number on a branch of 1.7. Where the parent is no tip, the
    // number stays as chosen.
    if (place && request.new_branch && place->parent->is_tip())
        place->number = rev_next_number_checked(archive, *place->parent, {.force_branch = true});
    return place;
}

outcome<revision_place> choose_first_revision(const arc_context& archive,
                                              const put_request& request, const rev_num& given)
{
    // Only a message: the check-in carries on and makes an ordinary first revision.
    if (request.new_branch)
        Report(standard_stream::error, msg_nothing_to_branch, host_path(archive.path));
    if (!given.empty() && !given.is_trunk())
        return refuse_number(archive, msg_no_first_parent, msg_archive_aborted);
    // Without a number the archive starts at 1.1; a given trunk number such as 2.1 is taken as it
    // is. There is no lock to supply a group, so it comes from the request.
    return revision_place{given.empty() ? rev_num{1, 1} : given, nullptr, request.group};
}

} // namespace vesk
