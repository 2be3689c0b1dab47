// What the naming of files needs to know about archives.
#include "engine/framework/upcalls.h"

#include "engine/archive/open_archive.h"
#include "engine/framework/common_messages.h"

namespace vesk {

std::optional<archive_mark> log_read_mark(std::string_view path)
{
    const block_file file = log_open_checked(path);
    if (!file.is_open())
        return std::nullopt;
    log_cursor start{{file.get(), path}, 0, signature_size};
    return static_cast<archive_mark>(log_read_byte(start));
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
