// Opening and closing block files.
#include "engine/services/files/block_cache.h"
#include "engine/services/files/path.h"
#include "engine/services/text/format.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::access_mode;
using platform::creation;
using platform::file_error;
using platform::sharing;

constexpr int unique_name_count = 0xFFFF;

const std::string no_name;

sharing sharing_of(unsigned flags)
{
    if (flags & xio_flag::deny_all)
        return sharing::deny_all;
    return flags & xio_flag::deny_write ? sharing::deny_write : sharing::unrestricted;
}

bool fail_to_open()
{
    switch (platform::last_error()) {
    case file_error::sharing_violation:
        return xio_fail(xio_errors::sharing_violation);
    case file_error::no_handles:
        return xio_fail(xio_errors::no_system_handle);
    default:
        return xio_fail(xio_errors::cant_open);
    }
}

std::string lasting_native_path(std::string_view path)
{
    return platform::native_path(platform::anchored_path(path));
}

bool create_exclusively(xio_file& file, std::string path)
{
    std::string native = lasting_native_path(path);
    file.disk = platform::file::open(
        path, {access_mode::update, creation::create_new, sharing_of(file.flags)});
    if (!file.disk)
        return false;
    file.found = file.disk.status_when_opened();
    file.path = std::move(path);
    file.native = std::move(native);
    file.name_format.clear();
    return true;
}

bool create_under_free_name(xio_file& file)
{
    for (int counter = 0; counter < unique_name_count; ++counter) {
        const std::string name = format_text(file.name_format, counter);
        if (create_exclusively(file, path_unify_separators(path_join(file.path, name))))
            return true;
        if (platform::last_error() != file_error::exists)
            break;
    }
    return false;
}

bool open_existing(xio_file& file)
{
    const bool create = file.flags & xio_flag::create;
    file.disk = platform::file::open(file.path,
                                     {file.is_writable() ? access_mode::update : access_mode::read,
                                      create ? creation::create_or_open : creation::open_existing,
                                      sharing_of(file.flags), create});
    if (!file.disk)
        return fail_to_open();
    // Only a regular file has a size and places to seek to; a pipe would wait for ever. Where a
    // share mode was taken, the size is learnt under it.
    const auto status = sharing_of(file.flags) == sharing::unrestricted
                            ? std::optional(file.disk.status_when_opened())
                            : file.disk.status();
    if (!status || status->kind != platform::file_kind::regular)
        return xio_fail(status ? xio_errors::cant_open : xio_errors::cant_seek);
    file.found = *status;
    file.size = file.disk_size = create ? 0 : status->size;
    if (file.is_temporary())
        file.native = lasting_native_path(file.path);
    return true;
}

bool create_unless_temporary(xio_file& file)
{
    return file.is_temporary() || make_disk_file(file);
}

bool create_anew(xio_file& file)
{
    platform::remove_file(file.path);
    return create_unless_temporary(file);
}

// The slot is secured first, so that no file is made or deleted for a handle that cannot be had.
xio_handle open_in_slot(std::string_view path, std::string_view name_format, unsigned flags,
                        bool (*open)(xio_file&))
{
    xio.error = xio_errors::none;
    const auto slot = std::find(xio.slots.begin(), xio.slots.end(), nullptr);
    if (slot == xio.slots.end()) {
        xio_fail(xio_errors::no_slot);
        return no_file;
    }
    auto file = std::make_unique<xio_file>();
    file->path = path;
    file->name_format = name_format;
    file->flags = flags;
    if (!open(*file))
        return no_file;
    if (xio.stats.count_memory)
        xio.stats.memory += sizeof(xio_file);
    *slot = std::move(file);
    return static_cast<xio_handle>(slot - xio.slots.begin());
}

} // namespace

bool make_disk_file(xio_file& file)
{
    return (file.name_format.empty() ? create_exclusively(file, file.path)
                                     : create_under_free_name(file)) ||
           fail_to_open();
}

xio_handle xio_open(std::string_view path, unsigned flags)
{
    constexpr unsigned scratch = xio_flag::create | xio_flag::temporary;
    if ((flags & scratch) == scratch)
        return xio_create(path, flags);
    return open_in_slot(path, "", flags, open_existing);
}

xio_handle xio_create(std::string_view path, unsigned flags)
{
    return open_in_slot(path, "", flags | xio_flag::read_write, create_anew);
}

xio_handle xio_create_new(std::string_view path, unsigned flags)
{
    return open_in_slot(path, "", flags | xio_flag::read_write, make_disk_file);
}

xio_handle xio_create_unique(std::string_view directory, std::string_view name_format,
                             unsigned flags)
{
    if (name_format.find('%') == npos)
        return xio_create(path_join(directory, name_format), flags);
    return open_in_slot(directory, name_format, flags | xio_flag::read_write,
                        create_unless_temporary);
}

bool xio_flush(xio_handle handle)
{
    xio_file* file = file_of(handle);
    if (!file || (!file->disk && !make_disk_file(*file)))
        return false;
    if (!xio_write_back_all(*file))
        return false;
    if (file->disk_size != file->size && !file->disk.truncate(file->size))
        return xio_fail(xio_errors::cant_write);
    file->disk_size = file->size;
    return true;
}

bool xio_close(xio_handle handle)
{
    xio_file* file = file_of(handle);
    if (!file)
        return false;
    bool whole = file->is_temporary() || xio_flush(handle);
    if (!file->disk.close() && whole)
        whole = xio_fail(xio_errors::cant_close);
    if (file->is_temporary() && !file->native.empty()) {
        if (platform::remove_native_file(file->native))
            file->native.clear();
        else if (whole)
            whole = xio_fail(xio_errors::cant_delete);
    }
    xio_discard(handle);
    return whole;
}

void xio_discard(xio_handle handle) noexcept
{
    xio_file* file = file_of(handle);
    if (!file)
        return;
    if (file->flags & xio_flag::kept && file->disk)
        xio_flush(handle);
    while (!file->blocks.empty())
        drop_block(file->blocks.begin()->second);
    if (file->is_temporary() && !file->native.empty())
        platform::discard_native_file(file->native);
    xio.slots[handle].reset();
}

bool xio_close_all()
{
    xio.error = xio_errors::none;
    for (xio_handle handle = 0; handle < std::ssize(xio.slots); ++handle)
        if (xio.slots[handle] && !xio_close(handle))
            return false;
    return true;
}

const platform::file& xio_disk_file(xio_handle handle)
{
    return xio.slots.at(handle)->disk;
}

const platform::file_status& xio_found_status(xio_handle handle)
{
    return xio.slots.at(handle)->found;
}

const std::string& xio_name(xio_handle handle)
{
    const bool is_open = static_cast<std::size_t>(handle) < xio.slots.size() && xio.slots[handle];
    return is_open ? xio.slots[handle]->path : no_name;
}

void xio_set_name(xio_handle handle, std::string path)
{
    if (xio_file* file = file_of(handle))
        file->path = std::move(path);
}

std::string xio_take_native_path(xio_handle handle) noexcept
{
    xio_file* file = file_of(handle);
    return file ? std::move(file->native) : std::string();
}

} // namespace vesk
