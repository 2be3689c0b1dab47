/*
 * Writes a target's new content to another file and then puts it in the target's place by a
 * rename, by a copy or, for a device, by writing to it. The constructor examines the target first,
 * since the answer decides where the new file goes and may change target_ to what a link leads to.
 * Callers fill `file()` and then commit, which seals if that has not been done. The destructor
 * deletes whatever native_to_remove_ still names, so that name is cleared once the rename has
 * succeeded or the file is to be kept.
 */
#include "engine/services/files/file_replacement.h"

#include "engine/services/files/block_cache.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {

using platform::file_error;
using platform::file_kind;

namespace {

// A fixed name that is taken may be another replacement's unfinished file.
xio_handle create_unfinished(std::string_view directory, std::string_view name_format)
{
    if (name_format.find('%') != npos)
        return xio_create_unique(directory, name_format, 0);
    const xio_handle named = xio_create_new(path_join(directory, name_format), 0);
    return named != no_file ? named : xio_create_unique(directory, temporary_name_format, 0);
}

} // namespace

file_replacement::file_replacement(std::string_view target, const replacement_options& options)
    : target_(platform::anchored_path(target)), durable_(options.durable)
{
    if (!examine_target(options.keep_mode)) {
        // file_ stays closed, and that is how the caller sees the failure.
        xio_fail(xio_errors::cant_open);
    } else if (target_is_device_) {
        device_ = platform::file::open(target_, {platform::access_mode::write});
        if (device_)
            file_ = block_file(xio_create_unique("", temporary_name_format, xio_flag::temporary));
    } else {
        const std::string directory = options.directory
                                          ? platform::anchored_path(*options.directory)
                                          : std::string(path_dir(target_));
        file_ = block_file(create_unfinished(directory, options.name_format));
        if (file_.is_open())
            native_to_remove_ = xio_take_native_path(file_.get());
    }
}

// False when there is no telling what the target is.
bool file_replacement::examine_target(bool keep_mode)
{
    target_is_device_ = platform::is_standard_stream(platform::host_path(target_));
    if (target_is_device_)
        return true;
    auto status = platform::status_of_link(target_);
    const bool is_link = status && status->kind == file_kind::link;
    if (is_link)
        status = platform::status_of(target_);
    // A missing target is no failure, there is just nothing to replace. With a link that leads to
    // nothing, target_ remains the link itself.
    if (!status)
        return platform::last_error() == file_error::not_found;

    // Relies on the order of file_kind: the kinds from character_device on are written to, not
    // replaced.
    target_is_device_ = status->kind >= file_kind::character_device;
    if (!keep_mode || status->kind != file_kind::regular)
        return true;
    // Only a regular file under keep_mode gets this far, so a set replaced_ also tells
    // give_attributes and copy_beside_target to keep group and mode.
    replaced_ = status;
    auto file = is_link ? platform::resolved_path(target_) : target_;
    if (file)
        target_ = std::move(*file);
    return file.has_value();
}

file_replacement::~file_replacement()
{
    if (!native_to_remove_.empty())
        platform::discard_native_file(native_to_remove_);
}

void file_replacement::keep_unfinished()
{
    if (file_.is_open())
        file_.close();
    native_to_remove_.clear();
}

// Someone who is not a member of the old group cannot keep it, and may replace the file regardless.
// The new file has the group and mode that it was created with.
bool file_replacement::give_attributes(const commit_options& options) const
{
    const platform::file& disk = xio_disk_file(file_.get());
    if (replaced_ || options.read_only == true) {
        const platform::file_status& own = disk.status_when_opened();
        // The group goes before the mode, because on POSIX systems a change of group can clear
        // set-id bits.
        if (replaced_ && replaced_->group != own.group)
            disk.set_group(replaced_->group);
        std::uint32_t mode = replaced_ ? replaced_->mode : own.mode;
        if (options.read_only)
            mode = platform::mode_with_read_only(mode, *options.read_only);
        if (mode != own.mode && !disk.set_mode(mode))
            return false;
    }
    return options.modified == 0 || disk.set_time(date_to_time(options.modified));
}

bool file_replacement::seal(const commit_options& options)
{
    if (sealed_)
        return true;
    if (!file_.is_open())
        return false;
    if (target_is_device_)
        return sealed_ = copy_into_device();
    // The name is fetched while the handle is open, as commit needs it after the close. The flush
    // precedes the attributes, since a later write would change the time again, and the sync
    // follows them. A failure at any step leaves sealed_ false, and commit then tries no rename.
    path_ = xio_name(file_.get());
    sealed_ = xio_flush(file_.get()) && give_attributes(options) &&
              (!durable_ || xio_disk_file(file_.get()).sync()) && file_.close();
    return sealed_;
}

bool file_replacement::commit(const commit_options& options)
{
    if (!seal(options) || target_is_device_)
        return sealed_;
    // The copy is tried only when the new file lies in another directory than the target. The
    // second replacement writes in the target's own directory, so its commit does not come back
    // here without end.
    if (!platform::rename_file(path_, target_, options.existing))
        return platform::last_error() == file_error::other_device &&
               path_dir(path_) != path_dir(target_) && copy_beside_target(options);
    native_to_remove_.clear();
    took_place_ = true;
    return !durable_ || platform::sync_directory(path_dir(target_));
}

bool file_replacement::copy_beside_target(const commit_options& options)
{
    const block_file finished(xio_open(path_, 0));
    // No directory is given, so this file is made next to target_. The first one is still named in
    // native_to_remove_ and goes with this object, whether or not the copy succeeds.
    file_replacement beside(target_, {.keep_mode = replaced_.has_value(), .durable = durable_});
    const bool done = finished.is_open() && beside &&
                      xio_copy(finished.get(), to_the_end, beside.file()) >= 0 &&
                      beside.commit(options);
    took_place_ = beside.took_place_;
    return done;
}

// A device or a pipe cannot be replaced, only written to, and once only: what it took stays taken.
bool file_replacement::copy_into_device()
{
    // The peek does not move the position, so each piece is skipped once the device has it. An
    // empty piece is the end, and only a successful close there counts as having taken place.
    for (xio_seek(file_.get(), 0); device_;) {
        const auto piece = xio_peek(file_.get());
        if (!piece || !device_.write(*piece))
            break;
        if (piece->empty())
            return took_place_ = device_.close();
        xio_seek(file_.get(), std::ssize(*piece), whence::current);
    }
    // With the device gone, another seal fails at the loop's condition and sends nothing twice.
    device_ = platform::file();
    return false;
}

} // namespace vesk
