/*
 * Reads the records of an archive's header and revisions and hands rows to the export files as
 * soon as their values are complete. Header lists are emptied into rows after each record, while
 * single values gather in the header until its last record and then make the archive's own row.
 * Revisions also collect the branches they lie on, so `add_branches` has to come after the last
 * `add_revision`.
 */
#include "engine/commands/export/archive_rows.h"

#include "engine/archive/format/header_reader.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/text/scanning.h"

#include <utility>

namespace vesk::sql {
namespace {

constexpr result unknown_lock_form = -1;

// The next record that holds something.
std::optional<stored_record> next_record(log_cursor& records)
{
    // Records with an empty body are passed over, with a yield to the host for each one read. The
    // end of the records is the only empty answer.
    for (;;) {
        yield_to_host();
        auto record = log_next_record(records);
        if (!record || !record->body.at_end())
            return record;
    }
}

std::string_view yes_or_no(bool yes)
{
    return yes ? "Y" : "N";
}

std::string trimmed(const std::optional<text_range>& description)
{
    // What follows the first NUL is dropped before the trailing blanks are, so blanks in front of
    // the NUL go too. A missing description gives an empty text.
    const std::string text = description ? read_range(*description) : "";
    return std::string(text_strip_trailing(up_to_nul(text), " \t\r\n"));
}

// A detail record that needs no lock record in front; nothing when it has an unknown item.
//
//     0 | user | items: 1 and the locked revision, 2 and the revision to put | 255
std::optional<lock_rec> read_stand_alone_lock(log_cursor body)
{
    log_skip(body, 1);
    lock_rec lock{log_read_string(body)};
    // Each known item is followed by a counted revision. After an unknown one the length of its
    // value is not known, so the rest cannot be read. An item that comes twice keeps its last
    // value.
    for (std::uint8_t item; (item = log_read_byte(body)) != lock_item::end;) {
        if (item != lock_item::revision && item != lock_item::target)
            return std::nullopt;
        (item == lock_item::revision ? lock.revision : lock.target) = log_read_counted(body);
    }
    return lock;
}

// The cursor is a copy, so this look at the first byte leaves the record's own cursor at the start
// for whoever reads it next.
bool stands_alone(log_cursor lock_detail)
{
    return log_read_byte(lock_detail) == lock_item::stand_alone;
}

} // namespace

// The header's lists hold only what has no row yet: a lock waits there for its detail record.
result archive_rows::add_header(log_cursor records)
{
    arc_header header;
    while (const auto record = next_record(records)) {
        const bool is_detail = record->tag == tag::lock_detail;
        // A dependent detail completes the last waiting lock and must be read before `add_locks`
        // writes that lock out. For a lock, its detail and a second lock, the first is written on
        // reaching the detail, and the second waits for the next record or the end.
        if (is_detail && !stands_alone(record->body) && !header.locks.empty())
            log_read_lock_detail(record->body, header.locks.back());
        add_locks(header.locks);

        if (is_detail && stands_alone(record->body)) {
            const auto lock = read_stand_alone_lock(record->body);
            if (!lock)
                return unknown_lock_form;
            // This lock is already complete. Writing it at once keeps a following dependent detail
            // from being read into it.
            header.locks.push_back(*lock);
            add_locks(header.locks);
        }
        log_read_header_value(header, record->tag, record->body);
        add_listed_rows(header);
    }
    // A lock in the last record has had no later record to push it out.
    add_locks(header.locks);
    add_archive(header);
    return VESK_OK;
}

void archive_rows::add_listed_rows(arc_header& header)
{
    // The exchange leaves the list empty, so the next record's call does not write the same rows
    // again.
    for (const version_label& label : std::exchange(header.versions, {}))
        add_row(table_id::versions, {archive_.id, rev_to_string(label.revision), label.name,
                                     yes_or_no(label.revision.is_branch())});
    for (const group_assign& group : std::exchange(header.groups, {}))
        add_row(table_id::groups, {archive_.id, rev_to_string(group.revision), group.name});
    if (const auto names = std::exchange(header.access_list, std::nullopt))
        for (const std::string_view name : split_fields(*names, ','))
            add_row(table_id::access, {archive_.id, name});
}

void archive_rows::add_locks(std::vector<lock_rec>& locks)
{
    for (const lock_rec& lock : std::exchange(locks, {}))
        add_row(table_id::locks,
                {archive_.id, rev_to_string(lock.revision), rev_to_string(lock.target), lock.user});
}

void archive_rows::add_archive(const arc_header& header)
{
    // The values carry no names and must keep the order of the table's columns. Flags that forbid
    // something are turned round: with `no_translate` set, the column says "N".
    add_row(table_id::logs,
            {archive_.id, archive_.path, header.workfile, header.owner.value_or(""),
             header.revision_count, archive_.modified, yes_or_no(archive_.secure),
             yes_or_no(header.has(arc_flag::write_protect)),
             yes_or_no(header.has(arc_flag::check_lock)),
             yes_or_no(header.has(arc_flag::exclusive_lock)),
             yes_or_no(!header.has(arc_flag::no_expand_keywords)),
             yes_or_no(!header.has(arc_flag::no_translate)),
             yes_or_no(header.has(arc_flag::compress_delta)),
             yes_or_no(header.has(arc_flag::compress_work_image)),
             yes_or_no(!header.has(arc_flag::no_generate_delta)),
             with_escapes(header.comment_prefix.value_or("")),
             with_escapes(header.newline.value_or("")), trimmed(header.description)});
}

void archive_rows::add_revision(log_cursor records)
{
    rev_num number;
    rev_detail detail;
    while (auto record = next_record(records)) {
        if (record->tag == tag::number)
            number = log_read_counted(record->body);
        else
            log_read_rev_detail(detail, record->tag, record->body);
    }
    if (number.size() > 2 && known_branches_.insert(number.branch()).second)
        branches_.push_back(number.branch());
    add_row(table_id::revisions,
            {archive_.id, rev_to_string(number), detail.author, detail.workfile_time,
             detail.checkin_time, detail.lines.deleted, detail.lines.added, detail.lines.moved,
             trimmed(detail.description)});
}

void archive_rows::add_branches()
{
    // Dropping the last part gives the revision where the branch starts: 1.2.1 is listed with 1.2.
    for (const rev_num& branch : branches_)
        add_row(table_id::branches, {archive_.id, rev_to_string(branch.prefix(branch.size() - 1)),
                                     rev_to_string(branch)});
}

void archive_rows::add_row(table_id into, std::initializer_list<value> values)
{
    yield_to_host();
    out_.write_row(into, row_text(style_, table_of(into), values));
}

} // namespace vesk::sql
