/*
 * Checks a workfile into an archive, from the checks of the request to the journal entry. vcs_put
 * validates names and lengths, and put_revision chooses the place, prepares the revision and then
 * stores it, merely unlocks, or answers that nothing changed. Both successful ways raise the event
 * before a put, write the archive, raise the event after it, and then write the journal and
 * notify. Changes to the workfile, the message file and the reference copy are prepared here but
 * left until the archive is committed.
 */
#include "engine/commands/checkin/put.h"

#include "engine/archive/format/section_rewrite.h"
#include "engine/archive/storage/text_out.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/commands/checkin/new_revision.h"
#include "engine/commands/checkin/put_checks.h"
#include "engine/commands/checkin/put_header.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/journal/journal.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/text/columns.h"
#include "engine/framework/triggers.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_unlocked{57, "Unlocked \"%s\" rev %s.\n"};
constexpr message msg_journal_unlocked{58,
                                       "%s, %s, %06lu, %06lu, put (rev %s unchanged, unlocked)%s"};
constexpr message msg_journal_put{59, "%s, %s, %06lu, %06lu, put -r%s%s%s%s%s"};

// Empty when the check-in is to find its number by itself. A branch stands for its last revision,
// or for its first when it has none yet.
rev_num given_number(arc_context& archive, const put_request& request)
{
    // A default revision counts as a given number only in an archive that checks locks; elsewhere
    // it is ignored as if none had been named.
    if (request.revision.empty() ||
        (request.revision_is_default && !archive.has(arc_flag::check_lock)))
        return {};
    if (const auto number = rev_lookup_spec(archive, request.revision, request.kind))
        return *number;
    // The first lookup finds nothing for a branch without revisions. This one keeps the branch
    // itself, from which the number is then formed; a name that is no branch either is an error.
    const auto branch = rev_lookup_spec(archive, request.revision, request.kind, branch_rule::keep);
    if (!branch || !branch->is_branch())
        fail(gen_err::bad_revision, request.revision);
    return branch->extended(0);
}

void check_lengths(const put_request& request)
{
    if (request.version.size() > max_counted_string)
        fail(gen_err::too_long, msg_specified_version);
    if (request.column_mask && request.column_mask->size() > max_counted_string)
        fail(gen_err::too_long, msg_column_mask);
}

// ---- The files beside the archive

workfile_fate fate_of(const arc_context& archive, const put_request& request,
                      const rev_num& revision, file_snapshot workfile)
{
    // The request overrides the setting: both keep choices retain the workfile even if the
    // configuration deletes it, and the setting counts only for as_configured.
    const bool deleted = request.workfile_use == after_put::delete_workfile ||
                         (request.workfile_use == after_put::as_configured && settings.delWork);
    return {.workfile = std::move(workfile),
            .revision = revision,
            .kept = !deleted,
            .read_only = !request.keeps_lock() && !settings.writable_workfile &&
                         archive.has(arc_flag::check_lock)};
}

// The stored text as a file that is complete, but not yet in place.
std::shared_ptr<text_destination> write_out_copy(const arc_context& archive,
                                                 const new_revision& revision,
                                                 std::string_view path, bool read_only)
{
    text_range text = whole_file(revision.text.get());
    // Declared outside the branch because `text` may refer to this file, which has to stay open
    // until the copy is written.
    block_file renumbered;
    if (archive.renumbering.is_set()) {
        renumbered = vcs_make_temp_file("__renum_._v_");
        renumber_text(text, renumbered.get(), archive.renumbering, archive.record_length);
        text = whole_file(renumbered.get());
    }
    auto copy = std::make_shared<text_destination>(path);
    copy->write(text);
    // Sealing completes the copy with its attributes and time; putting it in place is a separate
    // commit.
    copy->seal({.read_only = read_only, .modified = revision.workfile_time});
    return copy;
}

// A kept workfile that already holds what a check-out would write is not written again.
workfile_fate refreshed_workfile(const arc_context& archive, const put_request& request,
                                 const new_revision& revision)
{
    workfile_fate fate = fate_of(archive, request, revision.place.number, revision.workfile);
    fate.modified = revision.workfile_time;
    // A workfile that is to be deleted gets no successor. With Ctrl-Z configured, a kept one is
    // written out even when its text was not altered.
    if (fate.kept && (revision.altered || archive.renumbering.is_set() || settings.ctrlz))
        fate.successor = write_out_copy(archive, revision, fate.workfile.path, fate.read_only);
    return fate;
}

void ref_copy(arc_context& archive, const new_revision& revision)
{
    // With this setting, revisions on branches leave the reference copy as it is.
    if (!revision.place.number.is_trunk() && settings.referenceTrunkOnly)
        return;
    const auto directory = ref_dir_path(archive.path);
    if (!directory)
        return;
    // The copy is named after the archive's workfile and not after the path in the request, which
    // may differ.
    const std::string path = path_full(path_join(*directory, path_base(archive.workfile)));
    path_make_dirs(path);
    const auto copy = write_out_copy(archive, revision, path, settings.referenceWriteProtect);
    // The lambda holds its own share of the copy, so the sealed file outlives this function until
    // the commit runs it.
    archive.after_commit.emplace_back([copy] { copy->commit(); });
}

// ---- Telling of it

event_rec event_values(const arc_context& archive, const put_request& request,
                       const rev_num& number)
{
    return {.archive = archive.path,
            .workfile = request.workfile,
            .user = std::string(current_user()),
            .lock = request.keeps_lock(),
            .revision = rev_to_string(number),
            .group = request.group};
}

void notify_put(const arc_context& archive, const put_request& request, std::uint32_t changes)
{
    // The count still includes the lock that this check-in uses, which is why it is lowered below.
    // With three own locks, lock checking on and none kept, the host is told of two; if the lock
    // is kept it is told of three, with both the unlocked and the locked flag.
    int own_locks = lock_count_user(archive, current_user());
    if (settings.checkLock)
        changes |= VESK_CHANGE_UNLOCKED;
    if (request.keeps_lock())
        changes |= VESK_CHANGE_LOCKED;
    else if (settings.checkLock && own_locks > 0)
        --own_locks;
    notify_archive_changed(archive.path, request.workfile, changes, own_locks);
}

// ---- The two ways in which a check-in succeeds

void add_revision(arc_context& archive, const put_request& request, const new_revision& revision)
{
    event_rec values = event_values(archive, request, revision.place.number);
    values.description = revision.described.text;
    values.version = text_unescape(request.version);
    // Settled before the header is built and the revision stored, so the answer describes the
    // archive as it was. A label that exists already is neither journaled nor notified as new.
    const bool new_label = !values.version.empty() && !version_exists(archive, values.version);
    const header_records header = header_after_put(archive, request, revision.place);
    delete_after_commit(archive, revision.described.spent_file);
    // Nothing has been written to the archive up to this point, so a check-in that ends in this
    // event leaves its file as it was.
    event_raise(event::pre_put, values);

    // The argument is evaluated first, so the revision's section is in the file before the header
    // is written. The position it returns goes into that call.
    log_write_header(archive, header, store_revision(archive, revision));
    workfile_fate fate = refreshed_workfile(archive, request, revision);
    ref_copy(archive, revision);

    event_raise(event::post_put, values);
    // The index of the version among the arguments below, counted from 0: revision, " -v",
    // version. It has to follow when their order changes.
    constexpr std::size_t label_value = 2;
    write_journal(archive.path, msg_journal_put,
                  make_format_args(values.revision, new_label ? " -v" : "",
                                   new_label ? values.version : "",
                                   request.keeps_lock() ? " -l" : ""),
                  label_value);
    notify_put(archive, request,
               VESK_CHANGE_REVISION_ADDED | (new_label ? VESK_CHANGE_VERSION_ASSIGNED : 0));
    settle_after_commit(archive, std::move(fate));
}

// Gives up the lock without storing a revision: the header alone is rewritten, and the workfile is
// treated as after a check-in.
void unlock_unchanged(arc_context& archive, const put_request& request, const rev_num& locked,
                      const file_snapshot& workfile)
{
    const event_rec values = event_values(archive, request, locked);
    Report(standard_stream::output, msg_unlocked, host_path(archive.path), values.revision);
    event_raise(event::pre_put, values);
    log_write_header(archive, log_rewrite_header(archive));

    event_raise(event::post_put, values);
    write_journal(archive.path, msg_journal_unlocked, make_format_args(values.revision),
                  std::nullopt);
    // No change flags of its own; notify_put adds the unlocking where locks are checked.
    notify_put(archive, request, 0);
    // This fate has no successor, so the text of a kept workfile is not written anew.
    settle_after_commit(archive, fate_of(archive, request, locked, workfile));
}

result put_revision(arc_context& archive, const put_request& request, const rev_num& given,
                    packed_datetime workfile_time)
{
    // The mask of the request comes first, then that of the archive, then none. An empty mask in
    // the request also replaces the archive's.
    std::string column_mask =
        colmask_parse(request.column_mask.value_or(archive.column_mask.value_or("")));
    if (const result refusal = check_put_archive(archive, request))
        return refusal;
    // An archive without revisions has no lock to choose, so its first number is found in another
    // way.
    const auto place = archive.has_revisions() ? choose_lock(archive, request, given)
                                               : choose_first_revision(archive, request, given);
    if (!place)
        return place.error();
    if (const result refusal = check_put_revision(archive, request, *place, workfile_time))
        return refusal;

    const new_revision revision =
        prepare_revision(archive, request, *place, std::move(column_mask));
    // A refusal implies a parent, since only a comparison can lead to one; this is why
    // place->parent may be dereferenced below. If the lock is to be kept, an unchanged workfile is
    // answered with an error even where forced unlocking is configured.
    if (!revision.refused)
        add_revision(archive, request, revision);
    else if (settings.forceUnlock && !request.keeps_lock())
        unlock_unchanged(archive, request, place->parent->number, revision.workfile);
    else
        return VESK_E_UNCHANGED_WORKFILE;
    return VESK_OK;
}

} // namespace

result vcs_put(arc_context& archive, const put_request& request)
{
    // A bad number or an overlong text ends the operation here, before the workfile is looked at.
    // Problems with the workfile itself are answered as a result.
    const rev_num given = given_number(archive, request);
    check_lengths(request);
    const auto workfile = platform::status_of(request.workfile);
    if (!workfile || !counts_as_file(*workfile))
        return warn(gen_err::no_workfile, host_path(request.workfile));
    // Without this test the archive itself would be checked in as its own workfile.
    if (same_path(request.workfile, archive.path))
        return warn(gen_err::same_name, host_path(request.workfile));

    Report(standard_stream::output, "%s -> %s\n", host_path(request.workfile),
           host_path(archive.path));
    // This time serves the checks before the workfile is opened. The time that is stored comes
    // from the later snapshot.
    return put_revision(archive, request, given, date_from_time(workfile->modified));
}

} // namespace vesk
