#include "engine/archive/open_archive.h"

#include "engine/archive/format/header_reader.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/breaks.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::file_error;
using platform::host_path;

// The archive that naming has opened to read its signature.
struct marked_file {
    std::optional<std::uint64_t> keeping; // since the host's turn of this number
    std::string path;                     // in full
    block_file file;
};

// Never destroyed, as the block files are not.
marked_file& marked = *new marked_file;

constexpr std::string_view working_copy_name = "__vwlog_._v_";
constexpr std::string_view saved_tail_name = "_logtmp_._v_";
constexpr std::string_view first_tail_name = "_logold_._v_";

// Closed when the file cannot be opened. Running out of handles ends the operation.
block_file open_log_file(std::string_view path, unsigned xio_flags)
{
    block_file file = vcs_vsopen(path, xio_flags);
    if (!file.is_open() &&
        (xio_error() == xio_errors::no_slot || xio_error() == xio_errors::no_system_handle))
        fail(gen_err::out_of_handles, log_label, host_path(path));
    return file;
}

block_file open_as_archive(std::string_view path, unsigned xio_flags)
{
    block_file file = log_open_checked(path, xio_flags);
    if (!file.is_open())
        fail(gen_err::not_an_archive, host_path(path));
    return file;
}

bool keeps_marked_file()
{
    return marked.keeping == host_turns();
}

// Gives up the kept file in any case, so that its share mode keeps nobody waiting.
block_file take_marked_file(std::string_view path)
{
    const bool serves = is_kept_marked_file(path);
    block_file file = std::exchange(marked, {marked.keeping}).file;
    return serves ? std::move(file) : block_file();
}

// What naming opened serves unless a semaphore was taken since, which must come first.
block_file open_for_reading(block_file marked_file, std::string_view path, const exclusion& held)
{
    if (marked_file.is_open() && !held.holds_semaphore())
        return marked_file;
    return open_as_archive(path, 0);
}

// The working copy is made by reading the whole archive, so a file that cannot be read is told
// apart from one that is no archive.
block_file open_to_copy(std::string_view path)
{
    block_file file = open_log_file(path, 0);
    if (!file.is_open())
        fail(gen_err::cant_open, log_label, host_path(path), msg_for_reading);
    if (!log_has_signature(file.get()))
        fail(gen_err::not_an_archive, host_path(path));
    return file;
}

// A file stays writable through a handle that was opened so, so its protection is back at once.
block_file open_in_place(std::string_view path)
{
    if (file_is_writable(path) || !file_exists(path))
        return open_as_archive(path, xio_flag::read_write);
    vcs_set_attributes(path, log_label, false);
    const scope_exit protect([&] { attempt([&] { file_set_read_only(path, true); }); });
    return open_as_archive(path, xio_flag::read_write);
}

[[noreturn]] void fail_to_store(std::string_view path)
{
    const bool only_close =
        xio_error() == xio_errors::cant_close && platform::last_error() != file_error::disk_full;
    fail(only_close ? gen_err::cant_close : gen_err::cant_write, log_label, host_path(path));
}

} // namespace

block_file log_open_checked(std::string_view path, unsigned xio_flags)
{
    block_file file = open_log_file(path, xio_flags);
    return file.is_open() && log_has_signature(file.get()) ? std::move(file) : block_file();
}

marked_file_kept::marked_file_kept() : outer_(std::exchange(marked, {host_turns()}).keeping) {}

marked_file_kept::~marked_file_kept()
{
    marked = {outer_};
}

bool is_kept_marked_file(std::string_view path)
{
    return marked.file.is_open() && keeps_marked_file() && marked.path == path_full(path);
}

// The file is named as the archive that is opened by this name will be.
void keep_marked_file(std::string_view path, block_file file)
{
    if (!keeps_marked_file())
        return;
    std::string full = path_full(path);
    xio_set_name(file.get(), full);
    marked = {marked.keeping, std::move(full), std::move(file)};
}

open_archive::open_archive(std::string_view path, archive_mode mode, read_scope scope) : mode_(mode)
{
    context_.path = path_full(path);
    const bool reads_only = mode == archive_mode::read;
    block_file marked_file = take_marked_file(context_.path);
    if (!reads_only) {
        marked_file = {};
        require_project_free(context_.path);
    }
    exclusion_ = exclusion(context_.path, reads_only ? open_mode::read : open_mode::update,
                           msg_archive_label);
    if (mode == archive_mode::update_or_create)
        mode_ = name_is_taken(context_.path) ? archive_mode::update : archive_mode::create;

    if (mode_ == archive_mode::create) {
        context_.handle = new_file();
        return;
    }
    in_place_ = mode_ == archive_mode::update && settings.updateInPlace;
    const bool copies = mode_ == archive_mode::update && !in_place_;
    file_ = in_place_ ? open_in_place(context_.path)
            : copies  ? open_to_copy(context_.path)
                      : open_for_reading(std::move(marked_file), context_.path, exclusion_);
    context_.handle = file_.get();
    if (copies) {
        context_.handle = new_file();
        vcs_copy_range_checked(whole_file(file_.get()), context_.handle);
        file_ = {};
    }
    log_read_archive(context_, scope);
}

open_archive::~open_archive()
{
    if (replacement_ && diag & VESK_DIAG_KEEP_TEMP)
        attempt([&] { replacement_->keep_unfinished(); });
    release_files();
}

xio_handle open_archive::new_file()
{
    if (!replacement_)
        start_replacement();
    return replacement_->file();
}

// The directory is named in full, because the host may change its own while a handle is open.
void open_archive::start_replacement()
{
    replacement_options options{.keep_mode = true, .durable = true};
    if (mode_ != archive_mode::create) {
        options.directory = path_full(settings.archiveWorkDir);
        if (diag & VESK_DIAG_NAMED_TEMP) {
            // A file of that name may be the working copy of another update.
            const std::string named = path_join(*options.directory, working_copy_name);
            if (!name_is_taken(named))
                options.name_format = working_copy_name;
            else if (mode_ == archive_mode::update)
                fail(gen_err::cant_create, msg_temp_label, host_path(named));
        }
    }
    if (replacement_.emplace(context_.path, options))
        return;
    replacement_.reset();
    if (mode_ == archive_mode::create)
        fail_to_create(log_label, context_.path);
    fail_to_create(msg_temp_label, path_join(*options.directory, options.name_format));
}

void open_archive::refresh(read_scope scope)
{
    if (spoiled_)
        fail(gen_err::cant_write, log_label, host_path(context_.path));
    // Without share modes, this process may have changed the file in place under its own reader.
    if (mode_ == archive_mode::read && settings.updateInPlace && !vcs_share_flags(context_.path)) {
        file_ = open_as_archive(context_.path, 0);
        context_.handle = file_.get();
        stale_ = true;
    }
    if (std::exchange(stale_, true))
        log_read_archive(context_, scope);
    else if (mode_ != archive_mode::create)
        log_extend_scope(context_, scope);
}

result open_archive::inspect(read_scope scope, archive_work work)
{
    refresh(scope);
    const result code = work(context_);
    stale_ = false;
    return code;
}

result open_archive::sole_change(read_scope scope, archive_work change)
{
    refresh(scope);
    if (in_place_ && !as_opened_)
        as_opened_.emplace(context_.handle, vcs_make_temp_file(saved_tail_name));
    return change(context_);
}

result open_archive::transaction(read_scope scope, archive_work change)
{
    refresh(scope);
    if (in_place_ && !as_opened_)
        as_opened_.emplace(context_.handle, vcs_make_temp_file(first_tail_name));
    auto earlier_actions = context_.after_commit;
    savepoint before(context_.handle, vcs_make_temp_file(saved_tail_name));
    scope_exit undo([&] {
        context_.after_commit = std::move(earlier_actions);
        spoiled_ = !roll_back(before);
    });

    if (const result code = change(context_))
        return code;
    // The handle may stay open for long, and the archive must be whole on the disk meanwhile.
    if (in_place_ && !xio_flush(context_.handle))
        rpt_verr(context_.handle, log_label);
    undo.dismiss();
    return VESK_OK;
}

bool open_archive::roll_back(savepoint& point) const noexcept
{
    const auto restore = [&] {
        const bool restored = point.roll_back() && (!in_place_ || xio_flush(context_.handle));
        return restored ? VESK_OK : VESK_E_WRITE_FAILED;
    };
    return recover(restore) == VESK_OK;
}

void open_archive::commit_replacement(platform::if_exists existing)
{
    const commit_options options{.read_only = context_.has(arc_flag::write_protect),
                                 .existing = existing};
    if (!replacement_->seal(options))
        fail_to_store(context_.path);
    const scope_exit note([&] { committed_ = replacement_->took_place(); });
    if (replacement_->commit(options))
        return;
    const file_error error = platform::last_error();
    if (replacement_->took_place() || error == file_error::disk_full)
        fail(gen_err::cant_write, log_label, host_path(context_.path));
    if (error == file_error::exists && existing == platform::if_exists::refuse)
        fail(gen_err::file_exists, log_label, host_path(context_.path));
    vcs_abort(VESK_E_ACCESS_DENIED,
              "%s: error, cannot rename existing archive \"%s\" prior to updating it.\n", prog,
              context_.path);
}

void open_archive::commit_in_place()
{
    if (!xio_flush(file_.get()) || !xio_disk_file(file_.get()).sync())
        fail_to_store(context_.path);
    as_opened_.reset();
    committed_ = true;
    if (!file_.close())
        fail_to_store(context_.path);
    vcs_set_attributes(context_.path, log_label, context_.has(arc_flag::write_protect));
}

void open_archive::commit(platform::if_exists existing)
{
    const auto actions = std::exchange(context_.after_commit, {});
    exclusion held = std::move(exclusion_);
    {
        const breaks_held uninterrupted;
        const scope_exit release([&] { release_files(); });
        if (spoiled_)
            fail(gen_err::cant_write, log_label, host_path(context_.path));
        // Reading the header back also makes sure that what is committed ends as an archive does.
        const log_file written{in_place_ ? file_.get() : new_file(), context_.path};
        static_cast<arc_header&>(context_) = log_read_header(log_header_section(written));
        if (in_place_)
            commit_in_place();
        else
            commit_replacement(existing);
    }

    result last_failure = attempt([&] { held.release(); });
    for (const auto& action : actions)
        if (const result code = attempt(action))
            last_failure = code;
    if (last_failure)
        vcs_abort(last_failure);
}

void open_archive::close()
{
    exclusion held = std::move(exclusion_);
    const bool was_changed = as_opened_ && as_opened_->has_changes();
    release_files();
    context_.after_commit.clear();
    if (was_changed && spoiled_)
        fail(gen_err::cant_write, log_label, host_path(context_.path));
    if (in_place_ && !was_changed && !stale_)
        vcs_set_attributes(context_.path, log_label, context_.has(arc_flag::write_protect));
    held.release();
}

void open_archive::release_files() noexcept
{
    if (as_opened_)
        spoiled_ = !roll_back(*as_opened_);
    as_opened_.reset();
    replacement_.reset();
    file_ = {};
    context_.handle = no_file;
}

} // namespace vesk
