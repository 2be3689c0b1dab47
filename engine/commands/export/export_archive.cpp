/*
 * Turns one archive into rows by following its sections from the end of the file to the first.
 * Writers are shut out, the file is opened, its signature and the user's rights are tested, and
 * deletions, if asked for, go out before the walk. Each trailer gives the bounds of its section
 * and the way to the one before, and `archive_rows` makes rows from them. Damage ends the walk but
 * leaves the rows already written, and the output is flushed before writers are let in again.
 */
#include "engine/commands/export/export_archive.h"

#include "engine/commands/export/archive_rows.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/files/exclusion.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace vesk::sql {
namespace {

constexpr message msg_export_not_allowed{438,
                                         "Viewing archive information not allowed by \"%s\"\n"};

constexpr result unreadable = VESK_E_INTERNAL;

// Tenths of a second since 27 December 1990, wrapped to 32 bits; no two calls get the same.
std::int32_t next_archive_id()
{
    // These tenths are 662,256,000 seconds or 7665 days, the time from 1 January 1970 to 27
    // December 1990.
    constexpr std::int64_t epoch_tenths = 6'622'560'000;
    constexpr int milliseconds_per_tenth = 100;
    static std::uint32_t last = 0;
    const auto now = static_cast<std::uint32_t>(
        platform::calendar_milliseconds() / milliseconds_per_tenth - epoch_tenths);
    // When the clock has not moved past the last id, counting goes on from there: two more calls
    // at 500 after an answer of 500 give 501 and 502.
    last = now > last ? now : last + 1;
    return static_cast<std::int32_t>(last);
}

bool may_view_archives()
{
    return check_access(nullptr, current_user(), privilege::view_archive_header) &&
           check_access(nullptr, current_user(), privilege::view_archive_rev);
}

void write_deletions(const sql_files& style, export_files& out, std::string_view archive)
{
    // Logs is the first table and so goes last here, because the other deletions look up the
    // archive's id in it.
    for (auto each = tables.rbegin(); each != tables.rend(); ++each) {
        yield_to_host();
        out.write_deletion(delete_statement(style, *each, archive));
    }
    out.write_deletion("\n");
}

// Its link is not checked yet, so a section is read even when the way on from it is broken.
struct trailer {
    section_type type;
    file_offset previous;
    file_offset start;
};

trailer read_trailer(const log_file& file, file_offset position)
{
    log_cursor bytes{file, position, position + trailer_size};
    // Both offsets are signed and relative to the trailer itself: at position 1000, a stored -100
    // means 900.
    const auto place = [&] { return position + static_cast<std::int32_t>(log_read_long(bytes)); };
    // Braces evaluate from left to right, which keeps the reads in the order of the bytes: type,
    // previous, start.
    return {static_cast<section_type>(log_read_byte(bytes)), place(), place()};
}

// From the last section to the first, which is also why the branches are known only at the end.
result walk_sections(const log_file& file, archive_rows& rows)
{
    // A bad trailer at the very end gives this code; once a section has been taken, a break gives
    // VESK_E_BAD_ARCHIVE.
    result broken_off = unreadable;
    for (file_offset position = xio_size(file.handle) - trailer_size; position > 0;) {
        yield_to_host();
        const auto [type, previous, start] = read_trailer(file, position);
        if (type < section_type::format || type > section_type::header || start < 0 ||
            start >= position)
            break;
        if (type == section_type::header) {
            if (const result code = rows.add_header({file, start, position}))
                return code;
        } else if (type != section_type::format) {
            rows.add_revision({file, start, position});
        }
        broken_off = VESK_E_BAD_ARCHIVE;

        // The first section is known by a link to itself, or by being a format section whose link
        // goes back.
        if (previous == position || (type == section_type::format && previous < position)) {
            rows.add_branches();
            return VESK_OK;
        }
        // The link has to lead before the start of this section, so the position falls each time
        // and a damaged chain cannot loop.
        if (previous >= start)
            break;
        position = previous;
    }
    return broken_off;
}

// A damaged record and a refused row end this archive alone; any other abort goes on upwards.
result write_rows(const log_file& file, archive_rows& rows)
{
    result code = VESK_OK;
    const result aborted = attempt([&] { code = walk_sections(file, rows); });
    if (aborted == VESK_E_BAD_ARCHIVE)
        return unreadable;
    if (aborted == VESK_E_WRITE_FAILED)
        return aborted;
    if (aborted != VESK_OK)
        vcs_abort(aborted);
    return code;
}

result export_file(const sql_files& style, export_files& out, std::string_view path)
{
    const block_file file = vcs_vsopen(path, 0);
    if (!file.is_open())
        return unreadable;
    if (!log_has_signature(file.get()))
        return VESK_E_BAD_ARCHIVE;
    if (!may_view_archives()) {
        refuse_access(path, msg_export_not_allowed);
        return VESK_E_ACCESS_VIOLATION;
    }

    const std::string name = platform::host_path(path);
    const bool secure = read_range({file.get(), 0, 1}).starts_with(tag::secure_signature);
    archive_rows rows(style, out, {next_archive_id(), name, file_mtime(path), secure});
    // Deletions come before the walk, since after it they would remove its rows as well.
    if (style.delete_first)
        write_deletions(style, out, name);
    return write_rows({file.get(), path}, rows);
}

} // namespace

result export_archive(const sql_files& style, export_files& out, std::string_view path)
{
    exclusion writers_kept_out(path_full(path), open_mode::read, msg_archive_label);
    const result code = export_file(style, out, path);
    // A failed archive may have given rows too, so the flush does not depend on the code.
    const bool written = out.flush();
    writers_kept_out.release();
    return written ? code : VESK_E_WRITE_FAILED;
}

} // namespace vesk::sql
