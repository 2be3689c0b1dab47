/*
 * Wraps file operations so that a sharing violation leads to another try and a lasting failure to
 * a general error. An operation that may meet such a violation is passed as a callable to
 * `despite_sharing`, which runs it again for as long as that is the error; `exclude_wait_notify`
 * does the waiting in between and ends the operation once the tries are used up. Other failures
 * come back as a closed file, false or nothing, or go on to `fail`. The causes are read from
 * `xio_error()` for block files and from `platform::last_error()` otherwise, so they have to be
 * read before another file operation replaces them.
 */
#include "engine/framework/files/checked.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/services/breaks.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/system/machine.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::file_error;
using platform::host_path;

constexpr message msg_waiting{229, "%s: waiting for %s \"%s\" (%d).\n"};
constexpr message msg_no_semaphore{231, "%s: cannot create semaphore \"%s\".\n"};
constexpr message msg_attribute_error{234,
                                      "Error changing attributes on file \"%s\", status=%d.\n"};
constexpr message msg_attributes{237, "attributes"};
constexpr message msg_cannot_change{238, "%s: cannot change %s on %sfile \"%s\" (%04x,%04x).\n"};

constexpr int wait_round_milliseconds = 100;
// Bounds the search in `vcs_rename_to_temp`, which counts from 0 to 0xFFFE before it gives up.
constexpr int temporary_name_count = 0xFFFF;

// The permission bits that a message shows as set and as cleared.
constexpr int set_for_read_only = 0x0880;
constexpr int cleared_for_read_only = 0x2220;
constexpr int set_for_writable = 0x0020;

// For plain files: the path serves as both the name and the lock name, and the empty kind puts no
// word before "file" in the messages.
bool despite_sharing(std::string_view path, function_ref<bool()> succeeds)
{
    return despite_sharing("", path, path, succeeds);
}

bool vcs_remove_retry(std::string_view path)
{
    return despite_sharing(path, [&] { return platform::remove_file(path); });
}

// Picks the path and label of the side that failed, so that the error names the source or the
// destination. The cases need no break because `fail` does not return.
void report_copy_failure(copy_failure failed, std::string_view source,
                         std::string_view source_label, std::string_view destination,
                         std::string_view destination_label)
{
    switch (failed) {
    case copy_failure::none:
        return;
    case copy_failure::open_source:
        fail(gen_err::cant_open, source_label, host_path(source), "");
    case copy_failure::create_destination:
        fail(gen_err::cant_create, destination_label, host_path(destination));
    case copy_failure::read:
        fail(gen_err::cant_read, source_label, host_path(source));
    case copy_failure::write:
        fail(gen_err::cant_write, destination_label, host_path(destination));
    case copy_failure::delete_source:
        fail(gen_err::cant_delete, host_path(source));
    }
}

// Either the block layer's own slots or the system's handles may have run out; both are reported
// as the same general error.
bool is_out_of_handles()
{
    return xio_error() == xio_errors::no_slot || xio_error() == xio_errors::no_system_handle;
}

} // namespace

bool vcs_share_flags(std::string_view path)
{
    // The negations compare the two settings as truth values, so 1 and 2 count as equal. The drive
    // matters only when one setting is on and the other off.
    if (!settings.shareLocal == !settings.shareNet)
        return settings.shareLocal;
    return drive_is_remote(path) ? settings.shareNet : settings.shareLocal;
}

std::optional<platform::file_status> status_checked(std::string_view label, std::string_view path)
{
    const auto status = platform::status_of(path);
    // An empty status alone is ambiguous; only the disk's failure to answer turns it into an error
    // here.
    if (!status && platform::disk_failed())
        fail(gen_err::cant_open, label, host_path(path), "");
    return status;
}

block_file vcs_vsopen(std::string_view path, unsigned flags)
{
    // A writer shuts out everyone, a reader only other writers. Without share flags the caller's
    // flags go through as they are.
    if (vcs_share_flags(path))
        flags |= flags & xio_flag::read_write ? xio_flag::deny_all : xio_flag::deny_write;
    block_file opened;
    despite_sharing(path, [&] {
        opened = block_file(xio_open(path, flags));
        // Answers true for any outcome but a sharing violation, even a failed open, so that the
        // loop stops and the caller gets the closed file with `xio_error()` still telling why.
        return xio_error() != xio_errors::sharing_violation;
    });
    return opened;
}

platform::file vcs_sopen(std::string_view path, platform::open_options options)
{
    using platform::sharing;
    using enum platform::access_mode;
    // Both `update` and `read_append` count as writing, and so deny all access to others. When
    // share flags are off, `options.denied` keeps what the caller put there.
    if (vcs_share_flags(path))
        options.denied = options.access == update || options.access == read_append
                             ? sharing::deny_all
                             : sharing::deny_write;
    platform::file opened;
    despite_sharing(
        path, [&] { return static_cast<bool>(opened = platform::file::open(path, options)); });
    return opened;
}

block_file open_checked(std::string_view label, std::string_view path)
{
    block_file opened = vcs_vsopen(path, 0);
    if (!opened.is_open())
        fail(is_out_of_handles() ? gen_err::out_of_handles : gen_err::cant_open, label,
             host_path(path), "");
    return opened;
}

// Here the right to delete a file does not depend on the file's own mode.
bool vcs_force_delete(std::string_view path)
{
    // The error is looked at only after a failed removal, and `not_found` then means that the goal
    // is already reached.
    return vcs_remove_retry(path) || platform::last_error() == file_error::not_found;
}

void vcs_set_attributes(std::string_view path, std::string_view label, bool read_only)
{
    // Only a sharing violation is waited for; any other failure falls through to the messages and
    // the abort.
    if (despite_sharing(path, [&] { return file_set_read_only(path, read_only); }))
        return;
    if (diag & VESK_DIAG_ERROR_DETAILS)
        Report(standard_stream::error, msg_attribute_error, host_path(path),
               platform::last_system_error());
    errmsg(msg_cannot_change, prog, msg_attributes, label, host_path(path),
           read_only ? set_for_read_only : set_for_writable, read_only ? cleared_for_read_only : 0);
    vcs_abort(VESK_E_ACCESS_DENIED);
}

block_file vcs_create_checked(std::string_view label, std::string_view path, unsigned flags)
{
    // The answer is not looked at: if the old file stays, it is the creation below that decides.
    // The deletion may still wait, or end the operation, while another process holds the file.
    vcs_force_delete(path);
    block_file created(xio_create(path, flags));
    if (!created.is_open())
        fail_to_create(label, path);
    return created;
}

block_file vcs_create_temp(std::string_view directory, std::string_view label,
                           std::string_view descriptive_name, unsigned flags)
{
    block_file created(xio_create_unique(
        directory, diag & VESK_DIAG_NAMED_TEMP ? descriptive_name : temporary_name_format, flags));
    // The descriptive name goes into the error even when the file was to get a generated one,
    // since no generated name is known here.
    if (!created.is_open())
        fail_to_create(label, descriptive_name);
    return created;
}

block_file vcs_make_temp_file(std::string_view descriptive_name)
{
    return vcs_create_temp(settings.workDir, msg_temp_label, descriptive_name,
                           diag & VESK_DIAG_KEEP_TEMP ? xio_flag::kept : xio_flag::temporary);
}

std::optional<std::string> vcs_rename_to_temp(std::string_view path)
{
    for (int counter = 0; counter < temporary_name_count; ++counter) {
        const std::string name =
            path_make(path_dir(path), format_text(temporary_name_format, counter));
        // Refusing an existing target makes the rename itself the test for a free name, so no
        // other process can take the name between a check and the move. If 0 and 1 are taken, the
        // file gets the name made from 2.
        if (despite_sharing(path, [&] {
                return platform::rename_file(path, name, platform::if_exists::refuse);
            }))
            return name;
        // Only a taken name is worth another number; for any other error the next name would fare
        // no better.
        if (platform::last_error() != file_error::exists)
            break;
        yield_to_host();
    }
    return std::nullopt;
}

void vcs_fcopy(std::string_view source, std::string_view source_label, std::string_view destination,
               std::string_view destination_label)
{
    report_copy_failure(fcopy(source, destination, [] { yield_to_host(); }), source, source_label,
                        destination, destination_label);
}

void vcs_fmove(std::string_view source, std::string_view source_label, std::string_view destination,
               std::string_view destination_label)
{
    // Lives until the function returns, so breaks stay held through the whole move and the report
    // of its failure; `vcs_fcopy` holds none.
    const breaks_held held;
    report_copy_failure(fmove(source, destination, [] { yield_to_host(); }), source, source_label,
                        destination, destination_label);
}

void rpt_verr(xio_handle file, std::string_view label)
{
    const std::string name = host_path(xio_name(file));
    // The first four causes share `fail_to_create`, which tells them apart again by looking at
    // `xio_error()` itself. Codes without a text of their own end in `block_file_error`, which
    // carries the number and the handle.
    switch (xio_error()) {
    case xio_errors::cant_open:
    case xio_errors::no_slot:
    case xio_errors::no_system_handle:
    case xio_errors::no_memory:
        fail_to_create(label, name);
    case xio_errors::cant_seek:
        fail(gen_err::cant_seek, label, name, 0, 0);
    case xio_errors::cant_write:
        fail(gen_err::cant_write, label, name);
    case xio_errors::no_block:
        fail(gen_err::cant_read, label, name);
    case xio_errors::cant_close:
        fail(gen_err::cant_close, label, name);
    case xio_errors::cant_delete:
        fail(gen_err::cant_delete, name);
    default:
        fail(gen_err::block_file_error, static_cast<int>(xio_error()), name, file);
    }
}

void fail_to_create(std::string_view label, std::string_view path)
{
    // The specific causes are tested first, as each would otherwise be reported as a plain failure
    // to create. A full disk counts as a failure to write.
    if (xio_error() == xio_errors::no_memory)
        fail(gen_err::no_memory);
    if (is_out_of_handles())
        fail(gen_err::out_of_handles, label, host_path(path));
    fail(platform::last_error() == file_error::disk_full ? gen_err::cant_write
                                                         : gen_err::cant_create,
         label, host_path(path));
}

void require_created(const file_replacement& replacement, std::string_view label,
                     std::string_view target)
{
    if (replacement)
        return;
    // `not_found` on creating a file usually points at its directory, so the error names that when
    // it is missing. If the directory is there, the general report below applies.
    if (platform::last_error() == file_error::not_found && !file_is_dir(path_dir(target)))
        fail(gen_err::not_a_directory, host_path(path_dir(target)));
    // A pipe that nobody reads is there, and takes nothing.
    if (platform::last_error() == file_error::refused_device)
        fail(gen_err::cant_write, label, host_path(target));
    fail_to_create(label, target);
}

void fail_to_commit(std::string_view label, std::string_view target)
{
    // Kept in a variable so that all three comparisons see the same error. Those three concern the
    // target's name or rights; whatever else went wrong counts as a failed write.
    const file_error error = platform::last_error();
    const bool refused = error == file_error::denied || error == file_error::exists ||
                         error == file_error::not_found;
    fail(refused ? gen_err::cant_create : gen_err::cant_write, label, host_path(target));
}

bool despite_sharing(std::string_view kind, std::string_view name, std::string_view lock_name,
                     function_ref<bool()> succeeds)
{
    // With `semRetry` at 3, the first failure gives `tries` 2 and the second 1, each followed by a
    // wait; the third gives 0, which is passed as `still_held` and ends the operation. A setting
    // of 1 or less allows one attempt and no wait.
    for (int attempt = 1; !succeeds(); ++attempt) {
        if (platform::last_error() != file_error::sharing_violation)
            return false;
        const int tries = settings.semRetry - attempt;
        exclude_wait_notify(kind, name, lock_name,
                            tries > 0 ? lock_status::held_by_another : lock_status::still_held,
                            tries);
    }
    return true;
}

void exclude_wait_notify(std::string_view kind, std::string_view name, std::string_view lock_name,
                         lock_status status, int tries)
{
    yield_to_host();
    if (status == lock_status::still_held)
        fail(gen_err::in_use, kind, host_path(name));
    // A `failed` status ends the operation only when no tries are left; with tries remaining it
    // returns at once, without a message or a wait.
    if (status == lock_status::failed && tries == 0)
        vcs_abort(VESK_E_CANT_CREATE_SEMAPHORE, msg_no_semaphore, prog, lock_name);
    if (status == lock_status::failed)
        return;

    Report(standard_stream::error, msg_waiting, prog, kind, host_path(name), tries - 1);
    notify_semaphore_wait(name, tries - 1);
    // Waits in slices of 100 ms so that the host gets its turn throughout: a `semDelay` of 5 makes
    // five rounds, about half a second.
    for (int round = 0; round < settings.semDelay; ++round) {
        delay_ms(wait_round_milliseconds);
        yield_to_host();
    }
}

} // namespace vesk
