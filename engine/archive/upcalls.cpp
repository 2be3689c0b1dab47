// What the naming of files needs to know about archives.
#include "engine/framework/upcalls.h"

#include "engine/archive/open_archive.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"
#include "platform/paths.h"

namespace vesk {

std::optional<archive_mark> log_read_mark(std::string_view path)
{
    block_file file = log_open_checked(path);
    if (!file.is_open()) {
        // To call this no archive could lead to a second one being created elsewhere.
        if (xio_error() != xio_errors::none && platform::disk_failed() && !file_is_dir(path))
            fail(gen_err::cant_open, log_label, platform::host_path(path), "");
        return std::nullopt;
    }
    log_cursor start{{file.get(), path}, 0, signature_size};
    const auto mark = static_cast<archive_mark>(log_read_byte(start));
    keep_marked_file(path, std::move(file));
    return mark;
}

// Most names that come here are workfiles, for which no exclusion is taken.
std::optional<std::string> log_read_workfile_name(std::string_view path)
{
    block_file file = log_open_checked(path);
    if (!file.is_open())
        return std::nullopt;
    exclusion held(path, open_mode::read, msg_archive_label);
    // The archive may have been changed while the semaphore was awaited.
    if (held.holds_semaphore())
        if (file = log_open_checked(path); !file.is_open())
            return std::nullopt;

    auto record = log_find_tag(log_header_section({file.get(), path}).records(), tag::workfile);
    std::string name = record ? log_read_string(record->body) : std::string();
    held.release();
    return name;
}

} // namespace vesk
