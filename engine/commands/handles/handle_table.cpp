/*
 * Keeps the open archives in one table of slots, where a handle is the index of its slot.
 * Operations on a host's handle find the slot through `slot_of` and mark it in use while work
 * runs; operations on a name take a slot of their own through `slot_owner`, open the archive, run
 * the work and close it again. Changes pass through `run_change`, which keeps the queue of post
 * events in step with what was really written. Closing settles that queue, tells the host of a
 * commit and frees the slot, in that order.
 */
#include "engine/commands/handles/handle_table.h"

#include "engine/commands/checkin/description.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/naming/naming.h"
#include "engine/framework/triggers.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace vesk {
namespace {

struct handle_slot {
    std::optional<open_archive> archive;
    // Starts out true because the operation that makes a slot also owns it; `hand_to_host` clears
    // it.
    bool in_use = true; // by an operation, whose callbacks may call in again
    bool modified = false;

    bool is_open() { return archive && archive->context().handle != no_file; }
};

// A null slot is free. The table is never destroyed: neither unloading the library nor the exit of
// a forked child closes the host's archives.
union handle_table {
    // A union does not destroy its members by itself, so the empty destructor leaves the vector
    // alone. The constexpr constructor lets the table be set up before any code runs.
    constexpr handle_table() : slots() {}
    ~handle_table() {}

    std::vector<std::unique_ptr<handle_slot>> slots;
} table;

handle_slot* slot_of(ARCHIVEHANDLE handle)
{
    // Null for an index past the end, for a free slot and for a slot whose archive is not open yet
    // or is closed already. Callers need no further check of the handle.
    handle_slot* slot = handle < table.slots.size() ? table.slots[handle].get() : nullptr;
    return slot && slot->is_open() ? slot : nullptr;
}

// The highest free slot, or a new one.
ARCHIVEHANDLE take_slot()
{
    // Made before the table is touched, so a failed allocation leaves the table as it was.
    auto slot = std::make_unique<handle_slot>();
    auto free = std::find(table.slots.rbegin(), table.slots.rend(), nullptr);
    if (free == table.slots.rend()) {
        table.slots.emplace_back();
        // Growing the vector invalidates the iterator, which has to be taken again.
        free = table.slots.rbegin();
    }
    *free = std::move(slot);
    // Turns the reverse iterator into an index. With four slots of which 1 and 2 are free, the
    // search from the back stops at slot 2, `rend - free` is 3 and the handle is 2.
    return static_cast<ARCHIVEHANDLE>(table.slots.rend() - free - 1);
}

// Owns a slot, and the archive in it, for the length of an operation.
class slot_owner {
public:
    // Without an argument it takes a new slot; with one it takes over a slot that the host holds.
    // The pointer stays good when a callback makes the table grow, because the vector holds
    // pointers to the slots and not the slots themselves.
    explicit slot_owner(ARCHIVEHANDLE handle = take_slot())
        : handle_(handle), slot_(table.slots[handle].get())
    {
        slot_->in_use = true;
    }
    slot_owner(const slot_owner&) = delete;
    slot_owner& operator=(const slot_owner&) = delete;

    // An archive that is still open here belongs to an operation that was aborted.
    ~slot_owner()
    {
        if (!slot_)
            return;
        // Has to be read before the reset, which destroys the slot. The events run after it, when
        // the handle is free again.
        const bool aborted = slot_->is_open();
        table.slots[handle_].reset();
        if (aborted)
            attempt(event_run_queued);
    }

    open_archive& open(const archive_names& paths, archive_mode mode, read_scope scope)
    {
        // If the archive cannot be opened, the optional stays empty and the destructor just frees
        // the slot.
        open_archive& archive = slot_->archive.emplace(paths.archive, mode, scope);
        archive.context().workfile_path = paths.workfile;
        return archive;
    }

    ARCHIVEHANDLE hand_to_host()
    {
        // With a null slot the destructor does nothing, so the slot outlives this object. Nor may
        // `open` or `close` be called on the owner after this.
        std::exchange(slot_, nullptr)->in_use = false;
        return handle_;
    }

    // Answers a failure to commit or to close. The host's cancel ends the operation.
    result close(bool commit, platform::if_exists existing = platform::if_exists::replace)
    {
        // The steps after the attempt run whether or not it succeeded: first events of a change
        // that did not last are dropped, then the others run, then a commit is announced. An abort
        // by the user is passed on last, because it would skip them.
        open_archive& archive = *slot_->archive;
        const result code = attempt([&] { commit ? archive.commit(existing) : archive.close(); });
        const arc_context& closed = archive.context();
        // A handle that is cancelled after a change comes here with `commit` false and `modified`
        // true, and its events go too. Closing an archive that was only read drops nothing.
        if ((commit || slot_->modified) && !archive.committed())
            event_drop_queued(closed.path);
        event_run_queued();
        if (archive.committed())
            notify_archive_changed(closed.path, closed.workfile_path, VESK_CHANGE_COMMITTED,
                                   lock_count_user(closed, current_user()));
        if (code == VESK_E_USER_ABORTED)
            vcs_abort(code);
        return code;
    }

private:
    ARCHIVEHANDLE handle_;
    handle_slot* slot_;
};

outcome<archive_names> find_archive(const archive_names& names, unsigned naming)
{
    // One of the two names is enough; `compute_files` works out the pair.
    if ((names.archive.empty() && names.workfile.empty()) || path_has_wildcards(names.archive) ||
        path_has_wildcards(names.workfile))
        return failure{VESK_E_INVALID_PARAMETER};
    auto files = compute_files(names.archive, names.workfile, naming);
    if (!files)
        return failure{err_result_code(files.error())};
    if (!is_kept_marked_file(files->archive) && !name_is_taken(files->archive))
        return failure{VESK_E_ARCHIVE_NOT_FOUND};
    return archive_names{std::move(files->archive), std::move(files->workfile)};
}

archive_mode mode_for(archive_intent intent)
{
    // `read_for_update` also opens for update, though its work writes nothing.
    return intent == archive_intent::read ? archive_mode::read : archive_mode::update;
}

// The post event of a check-in that is undone would announce what never happened.
result run_change(open_archive& archive, function_ref<result()> change)
{
    // Events queued before the mark belong to earlier changes and stay. The guard also acts when
    // the change leaves by an exception; only VESK_OK dismisses it.
    const std::uint64_t mark = event_queue_mark();
    scope_exit forget([&] { event_drop_queued(archive.context().path, mark); });
    const result code = change();
    if (code == VESK_OK)
        forget.dismiss();
    return code;
}

archive_visit finish_visit(slot_owner& owner, result work_result, bool changes,
                           platform::if_exists existing = platform::if_exists::replace)
{
    // Failed work closes the archive without a commit, and its code wins over that of closing.
    const result closed = owner.close(changes && work_result == VESK_OK, existing);
    return {work_result != VESK_OK ? err_result_code(work_result) : closed, true};
}

// The operation that the callback has interrupted keeps its context and its place in the file.
result read_from_callback(const arc_context& in_use, read_scope scope, archive_work work)
{
    // Both users share one file handle, so the position is put back even if the work throws. The
    // records are read again into a context of its own, and the interrupted operation's context is
    // not written to.
    const file_offset position = xio_tell(in_use.handle);
    const scope_exit restore([&] { xio_seek(in_use.handle, position); });
    arc_context view;
    view.handle = in_use.handle;
    view.path = in_use.path;
    view.workfile_path = in_use.workfile_path;
    log_read_archive(view, scope);
    return work(view);
}

result close_for_host(ARCHIVEHANDLE handle, bool keep_changes)
{
    const handle_slot* slot = slot_of(handle);
    if (!slot) {
        event_run_queued();
        return VESK_E_BAD_ARCHIVE_HANDLE;
    }
    if (slot->in_use)
        return VESK_E_FILE_BUSY;
    // The temporary owner lives to the end of the statement, so the slot is freed after `close`
    // has answered. An archive without a successful change is closed with no commit.
    return slot_owner(handle).close(keep_changes && slot->modified);
}

} // namespace

result with_handle(ARCHIVEHANDLE handle, const archive_use& use, archive_work work)
{
    handle_slot* const slot = slot_of(handle);
    if (!slot ||
        (use.intent != archive_intent::read && slot->archive->mode() == archive_mode::read))
        return VESK_E_BAD_ARCHIVE_HANDLE;
    open_archive& archive = *slot->archive;
    const bool changes = use.intent == archive_intent::change;
    // Reached when a callback calls in with the handle that its own operation is using.
    if (slot->in_use)
        return changes ? VESK_E_FILE_BUSY
                       : err_result_code(read_from_callback(archive.context(), use.scope, work));

    const scoped_value in_use(slot->in_use, true);
    if (!changes)
        return err_result_code(archive.inspect(use.scope, work));
    const result code = run_change(archive, [&] { return archive.transaction(use.scope, work); });
    // Once set it stays set: if a first change succeeds and a second fails, closing the handle
    // still commits the first.
    slot->modified = slot->modified || code == VESK_OK;
    return err_result_code(code);
}

archive_visit with_named_archive(const archive_names& names, const archive_use& use,
                                 archive_work work)
{
    // Held from the lookup of the name until the archive is open, and let go before the work
    // starts.
    std::optional<marked_file_kept> marked(std::in_place);
    const auto paths = find_archive(names, use.naming);
    if (!paths)
        return {paths.error()};
    slot_owner owner;
    open_archive& archive = owner.open(*paths, mode_for(use.intent), use.scope);
    marked.reset();
    const bool changes = use.intent == archive_intent::change;
    const result code =
        changes ? run_change(archive, [&] { return archive.sole_change(use.scope, work); })
                : archive.inspect(use.scope, work);
    return finish_visit(owner, code, changes);
}

archive_visit with_created_archive(const archive_names& paths, archive_work create,
                                   archive_work work)
{
    constexpr read_scope scope = read_scope::head;
    slot_owner owner;
    open_archive& archive = owner.open(paths, archive_mode::update_or_create, scope);
    // Opening decides this: the mode comes back as `create` only if there was no archive to
    // update.
    const bool is_new = archive.mode() == archive_mode::create;
    // Both steps count as one change, so if the work fails, the events of the creation are dropped
    // with its own.
    const result code = run_change(archive, [&] {
        const result created = is_new ? archive.sole_change(scope, create) : VESK_OK;
        return created != VESK_OK ? created : archive.sole_change(scope, work);
    });
    // A new archive must not replace one that has appeared under its name since the opening.
    return finish_visit(owner, code, true,
                        is_new ? platform::if_exists::refuse : platform::if_exists::replace);
}

outcome<ARCHIVEHANDLE> open_archive_handle(const archive_names& names, const archive_use& use,
                                           archive_work accept)
{
    std::optional<marked_file_kept> marked(std::in_place);
    const auto paths = find_archive(names, use.naming);
    if (!paths)
        return failure{paths.error()};
    slot_owner owner;
    arc_context& opened = owner.open(*paths, mode_for(use.intent), use.scope).context();
    marked.reset();
    // The slot is still in use here, so a refused archive never becomes the host's; it is closed
    // without a commit.
    if (const result refusal = accept(opened))
        return failure{finish_visit(owner, refusal, false).code};
    return owner.hand_to_host();
}

result close_archive_handle(ARCHIVEHANDLE handle)
{
    return close_for_host(handle, true);
}

result cancel_archive_handle(ARCHIVEHANDLE handle)
{
    // The check comes first because `close_for_host` would run the queued events even for a bad
    // handle.
    return slot_of(handle) ? close_for_host(handle, false) : VESK_E_BAD_ARCHIVE_HANDLE;
}

result close_all_archives()
{
    result last_failure = VESK_OK;
    // The size is read anew each time round, since callbacks may add slots. A failure is noted and
    // the loop goes on; a handle in use answers VESK_E_FILE_BUSY and stays.
    for (std::size_t handle = 0; handle < table.slots.size(); ++handle)
        if (slot_of(handle))
            if (const result code = recover([&] { return close_archive_handle(handle); }))
                last_failure = code;
    forget_previous_comment();

    // What is left belongs to an operation that is still running, or was opened by a callback.
    const auto is_free = [](const auto& slot) { return slot == nullptr; };
    if (is_nested_operation() || !std::all_of(table.slots.begin(), table.slots.end(), is_free))
        return last_failure;
    // Assigning a new vector also gives back the memory, which `clear` would keep.
    table.slots = decltype(table.slots)();
    xio_close_all();
    xio_release_buffers(-1);
    return last_failure;
}

} // namespace vesk
