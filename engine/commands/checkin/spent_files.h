// The user's files that an archive takes over: workfiles and message files.
//
// None is deleted or replaced before the archive that holds its text has been committed, and none
// that has been written since it was read.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/dates/date.h"

#include <memory>

namespace vesk {

class text_destination;

// What a file was like when it was read. Times alone are too coarse to tell.
struct file_snapshot {
    std::string path; // in full
    platform::file_status status;
    std::size_t digest;

    bool operator==(const file_snapshot&) const = default;
};

// Of a file that is open as a block file, and of one that is not; nothing when it cannot be read.
std::optional<file_snapshot> take_snapshot(std::string_view path, xio_handle file);
std::optional<file_snapshot> take_snapshot(std::string_view path);

// Once the archive is committed, deletes a file that is still as it is now. Does nothing for the
// empty path.
void delete_after_commit(arc_context& archive, std::string_view path);

// What becomes of a workfile that was checked in.
struct workfile_fate {
    file_snapshot workfile;
    rev_num revision; // that holds its text
    bool kept = false;

    // For a kept one: its sealed successor, or else the attributes that the file itself gets.
    std::shared_ptr<text_destination> successor;
    bool read_only = false;
    packed_datetime modified = 0;
};

// Takes the place of any earlier fate of the same file.
void settle_after_commit(arc_context& archive, workfile_fate fate);

// Whether a workfile is writable only because its check-in as this revision has not been committed
// yet. Until then it is the only lasting copy, which no other revision may replace unasked.
bool awaits_release(const arc_context& archive, std::string_view workfile, const rev_num& revision);

} // namespace vesk
