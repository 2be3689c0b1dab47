/*
 * Checks out a revision: it finds the workfile, chooses the revision, tests rights, locks and the
 * file in the way, and only then produces text. The next workfile is completed beside the present
 * one, then the lock is written to the archive's header, and last the new file takes its place,
 * either at once or through archive.after_commit. get_by_name runs this for each archive that a
 * name stands for and ties the workfile to the commit when a lock is taken.
 */
#include "engine/commands/checkout/get.h"

#include "engine/archive/format/section_rewrite.h"
#include "engine/archive/storage/text_out.h"
#include "engine/commands/checkin/spent_files.h"
#include "engine/commands/checkout/get_choice.h"
#include "engine/commands/checkout/lock_checks.h"
#include "engine/commands/checkout/view.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/journal/journal.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/triggers.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_exclusively_locked{
    113,
    "%s: archive \"%s\" is set up\n  for exclusive locking and is already locked by \"%s\".\n"};
constexpr message msg_get_not_allowed{119, "%s: access violation, get not allowed by \"%s\""};
constexpr message msg_archive_and_revision{120, ", archive \"%s\", rev %s\n"};
constexpr message msg_writable_exists{122, "A writable \"%s\" exists, get aborted.\n"};

constexpr question ask_branch{
    VESK_ASK_LOCK_MAKES_BRANCH,
    "Locking \"%s\" rev %s will create a branch when checked in, check out anyway?",
    {111, "Locking \"%s\" rev %s will create a branch when checked in,\n  get anyway? (y/n) "}};
constexpr question ask_overwrite{VESK_ASK_OVERWRITE_WORKFILE,
                                 "A writable \"%s\" exists, check out anyway?",
                                 {123, "A writable \"%s\" exists, get anyway? (y/n) "}};

using existing_file = std::optional<platform::file_status>;

// Makes the request name the file itself, and answers what is there now.
existing_file locate_workfile(const arc_context& archive, get_request& request)
{
    // With no name given, the archive's own workfile path is used. A directory is completed with
    // the archive's workfile name and looked up again, so that the later checks see the file and
    // not the directory.
    if (request.workfile.empty())
        request.workfile = archive.workfile_path;
    const existing_file existing = status_checked(work_label, request.workfile);
    if (!existing || existing->kind != platform::file_kind::directory)
        return existing;
    request.workfile = path_make(request.workfile, archive.workfile);
    return status_checked(work_label, request.workfile);
}

// Any lock at all refuses a new one, whatever its revision or owner, so a user's own lock counts
// too. Both the lock check and exclusive locking must be switched on.
result check_exclusive_lock(const arc_context& archive)
{
    if (archive.locks.empty() || !archive.has(arc_flag::check_lock) ||
        !archive.has(arc_flag::exclusive_lock))
        return VESK_OK;
    return refuse(VESK_E_LOCKED_REVISION, msg_exclusively_locked, host_path(archive.path),
                  archive.locks.front().user);
}

result check_rights_and_locks(const arc_context& archive, const rev_node& node,
                              const get_request& request)
{
    if (!may_view(archive, node, request.group)) {
        errmsg(msg_get_not_allowed, prog, current_user());
        errmsg(msg_archive_and_revision, host_path(archive.path), rev_to_string(node.number));
        return gen_err::access_violation;
    }
    if (!request.lock)
        return VESK_OK;
    // Needed only for a lock; plain reading stops at the right to view. Locking a revision that is
    // not a tip is allowed, but its check-in has to start a branch, so the user is asked first.
    if (const result refusal = lock_check_new(archive, current_user(), node, request.group))
        return refusal;
    return node.is_tip() ? VESK_OK : lock_branch_warning(node, request.workfile, ask_branch);
}

result check_overwrite(const arc_context& archive, const rev_node& node, std::string_view workfile,
                       const existing_file& existing)
{
    // Only a writable file may hold work that is not in the archive, so a missing or read-only one
    // is replaced without asking. A file that is still writable merely because its check-in as
    // this same revision awaits the commit is let through as well.
    if (!existing || existing->is_read_only() || awaits_release(archive, workfile, node.number))
        return VESK_OK;
    const answer forced = query_answer(query::writable_workfile);
    if (forced == answer::no) {
        errmsg(msg_writable_exists, host_path(workfile));
        return VESK_E_OVERWRITE;
    }
    if (forced == answer::yes || ask(ask_overwrite, host_path(workfile)))
        return VESK_OK;
    Report(standard_stream::error, msg_aborted, prog);
    return gen_err::user_aborted;
}

// Answers the number that the lock reserves.
rev_num take_lock(arc_context& archive, const rev_node& node, const get_request& request)
{
    // The lock holds two numbers, the revision locked and the one reserved for the check-in:
    // locking the tip 1.4 normally reserves 1.5.
    const lock_rec lock{std::string(current_user()), node.number,
                        rev_next_number_checked(archive, node), request.group};
    header_records records = log_read_header_records(archive);
    // A group that the archive already knows keeps its revision; an unknown one is assigned to the
    // revision being locked.
    if (!lock.group.empty() && !archive_group_lookup(archive, lock.group))
        records.push_back(group_record(lock.group, node.number));
    append_lock(records, lock);
    log_write_header(archive, records);

    const std::string revision = rev_to_string(node.number);
    std::uint32_t changes = VESK_CHANGE_CHECKED_OUT | VESK_CHANGE_LOCKED;
    if (lock.group.empty()) {
        write_journal(archive.path, "get -l" + revision);
    } else {
        write_journal(archive.path, "%s, %s, %06lu, %06lu, get -g%s  -l%s%s",
                      make_format_args(lock.group, revision), 0);
        changes |= VESK_CHANGE_GROUP_ASSIGNED;
    }
    notify_archive_changed(archive.path, request.workfile, changes,
                           lock_count_user(archive, lock.user) + 1);
    return lock.target;
}

// Null when the text has gone to the standard output. Otherwise the next workfile is complete, but
// not yet in place.
std::shared_ptr<text_destination> produce_text(const arc_context& archive, rev_node& node,
                                               const get_request& request)
{
    if (request.to_stdout) {
        regen_to_output(archive, node, request.keywords);
        return nullptr;
    }
    // A workfile becomes read-only only when nobody asked to write to it and the archive checks
    // locks. A request with a lock thus always gets a writable file, and so does any request on an
    // archive without lock checking.
    const bool read_only = !request.writable && !request.lock && archive.has(arc_flag::check_lock);
    return regen_to_workfile(
        archive, node, request.workfile,
        {.set_time = !request.keep_time, .read_only = read_only, .keywords = request.keywords});
}

void check_out(arc_context& archive, rev_node& node, const get_request& request)
{
    Report(standard_stream::error, "%s <- %s\n",
           request.to_stdout ? "<stdout>" : host_path(request.workfile), host_path(archive.path));
    const event_rec values{.archive = archive.path,
                           .workfile = request.workfile,
                           .user = std::string(current_user()),
                           .lock = request.lock,
                           .revision = rev_to_string(node.number),
                           .group = request.group};
    event_raise(event::pre_get, values);
    // The complete text comes before the lock, so a failure while it is produced leaves the header
    // without a lock. The event after the get is raised before the lock is taken and before the
    // workfile is in place.
    const auto next_workfile = produce_text(archive, node, request);
    event_raise(event::post_get, values);

    // The lock is written before the workfile is replaced, so a failure here leaves the user's
    // present file alone.
    const rev_num reserved = request.lock ? take_lock(archive, node, request) : rev_num();
    // The shared pointer is captured by value, which keeps the finished file alive until the
    // commit runs the action.
    if (next_workfile && request.wait_for_commit)
        archive.after_commit.emplace_back([next_workfile] { next_workfile->commit(); });
    else if (next_workfile)
        next_workfile->commit();

    if (!request.lock)
        Report(standard_stream::error, "rev %s\n", values.revision);
    else if (settings.multiLockRev)
        Report(standard_stream::error, "rev %s locked for %s\n", values.revision,
               rev_to_string(reserved));
    else
        Report(standard_stream::error, "rev %s locked\n", values.revision);
}

} // namespace

// Refusals come first, so a refused check-out leaves the workfile and the archive as they were.
result vcs_get(arc_context& archive, get_request request)
{
    const existing_file existing = locate_workfile(archive, request);
    // Guards against writing a workfile over its own archive. The paths are compared only if
    // something exists there.
    if (existing && same_path(request.workfile, archive.path))
        return warn(gen_err::same_name, host_path(request.workfile));
    // Must come before the rights and lock checks, which use the group, and before the lock that
    // records it.
    if (request.lock && request.group.empty())
        request.group = group_choose();
    if (const result refusal = request.lock ? check_exclusive_lock(archive) : VESK_OK)
        return refusal;

    const auto chosen = choose_revision(archive, request);
    if (!chosen)
        return chosen.error();
    rev_node& node = **chosen;
    const packed_datetime recorded = rev_load_details(archive, node).workfile_time;
    // A revision from before the requested date is passed over as a success, not reported as an
    // error.
    if (recorded < request.date_from)
        return VESK_OK;
    if (const result refusal = check_rights_and_locks(archive, node, request))
        return refusal;
    // Equal times count as up to date: a revision recorded at 10:00 is not fetched over a file
    // modified at 10:00 or later. Nothing is locked in that case either.
    if (request.only_if_newer && existing && recorded <= date_from_time(existing->modified))
        return VESK_OK;
    // Text for the standard output replaces no file, so an existing workfile does not matter.
    if (!request.to_stdout)
        if (const result refusal = check_overwrite(archive, node, request.workfile, existing))
            return refusal;

    check_out(archive, node, request);
    return VESK_OK;
}

result get_by_name(const archive_names& names, const archive_use& use, get_request request)
{
    const auto list = list_archives(
        names, {.unmatched = no_match::fail, .workfile = beside_wildcard::directory_only});
    // With a lock, the workfile must not appear before the archive that records the lock is
    // committed; without one, there is no such change to wait for.
    request.wait_for_commit = request.lock;
    bool any_archive = false;
    const result code = for_each_archive(list, use, {.unopened = failed_open::skip_missing},
                                         [&](arc_context& archive) {
                                             any_archive = true;
                                             // The request is passed by value, so the workfile
                                             // name and group filled in for one archive do not
                                             // carry over to the next.
                                             return vcs_get(archive, request);
                                         });
    // Missing archives are skipped one by one, so a list in which none could be opened would end
    // as a success; the flag turns that into not found.
    return code == VESK_OK && !any_archive ? VESK_E_ARCHIVE_NOT_FOUND : code;
}

} // namespace vesk
