/*
 * Turns the records of a header section into an arc_header. log_read_header walks the section once
 * and hands each record to log_read_header_value, which picks the field by tag, or to
 * log_read_lock_detail when it completes the lock just read. The body cursors are copies that end
 * with their record, so a decoder may leave part of a body unread without disturbing the walk.
 */
#include "engine/archive/format/header_reader.h"

namespace vesk {
namespace {

lock_rec read_lock(log_cursor body)
{
    return {log_read_string(body), log_read_counted(body)};
}

// A word of its own, whatever its top bit, or a length in the long form.
std::uint16_t read_record_length(log_cursor body)
{
    // In the two-byte body 80 00 the value is 32768; log_read_size would take the top bit for the
    // long form and look for two more bytes.
    return body.remaining() == sizeof(std::uint16_t) ? log_read_word(body) : log_read_size(body);
}

std::optional<std::string>* text_field(arc_header& header, char record_tag)
{
    switch (record_tag) {
    case tag::owner:
        return &header.owner;
    case tag::access_list:
        return &header.access_list;
    case tag::comment_prefix:
        return &header.comment_prefix;
    case tag::newline:
        return &header.newline;
    case tag::column_mask:
        return &header.column_mask;
    default:
        return nullptr;
    }
}

} // namespace

void log_read_lock_detail(log_cursor items, lock_rec& lock)
{
    while (!items.at_end()) {
        switch (log_read_byte(items)) {
        case lock_item::end:
            return;
        case lock_item::target:
            lock.target = log_read_counted(items);
            break;
        case lock_item::group:
            lock.group = log_read_string(items);
            break;
        default:
            // An unknown item has a length byte after its code. The cursor goes by reference, so
            // that byte is consumed before the skip begins.
            log_skip(items, log_read_byte(items));
        }
    }
}

void log_read_header_value(arc_header& header, char record_tag, log_cursor body)
{
    switch (record_tag) {
    case tag::revision_count:
        header.revision_count = log_read_word(body);
        break;
    case tag::attributes:
        header.attributes = log_read_word(body);
        break;
    case tag::record_length:
        header.record_length = read_record_length(body);
        break;
    case tag::created:
        header.created = log_read_long(body);
        break;
    case tag::renumber:
        header.renumbering = log_read_renumbering(body);
        break;
    case tag::workfile:
        header.workfile = log_read_string(body);
        break;
    case tag::workfile_description:
        // The first description wins, as it does where log_find_tag looks it up again after a
        // rewrite. Its place in the file is kept, not its text.
        header.description = header.description.value_or(body.range());
        break;
    case tag::lock:
        header.locks.push_back(read_lock(body));
        break;
    case tag::version:
        header.versions.push_back(log_read_named_revision(body));
        break;
    case tag::group:
        header.groups.push_back(log_read_named_revision(body));
        break;
    default:
        if (auto* field = text_field(header, record_tag))
            *field = log_read_string(body);
    }
}

arc_header log_read_header(const log_section& section)
{
    arc_header header{section.start, section.trailer};
    log_cursor records = section.records();
    for (char previous = tag::end; const auto record = log_next_record(records);) {
        // After a lock tag, locks.back() is the lock just appended. A detail record anywhere else
        // goes to log_read_header_value, which has no case for it and passes over it.
        if (record->tag == tag::lock_detail && previous == tag::lock)
            log_read_lock_detail(record->body, header.locks.back());
        else
            log_read_header_value(header, record->tag, record->body);
        previous = record->tag;
    }
    // Whatever an early end record hid would be lost with the next change.
    if (records.remaining() != end_record_size)
        log_corrupted(section.file);
    return header;
}

} // namespace vesk
