/*
 * Encodes numbers, strings and records in the layout that log_reader.cpp decodes. Small records
 * are put together as log_record values and written by log_write_record; long bodies go straight
 * to the file, through log_write_range_rec when the length is known, or between log_begin_record
 * and log_finish_record when it is not. A section is its records, then log_write_end, then
 * log_write_trailer, in that order, because the trailer measures its distances from the file
 * position it finds.
 */
#include "engine/archive/format/log_writer.h"

#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/text/text.h"

namespace vesk {
namespace {

constexpr std::uint32_t long_form_bit = 0x80000000;
constexpr file_offset long_length_size = 4;
constexpr file_offset max_word = 0xFFFF;

// The length is given because the text begins with a NUL, at which a view made from the literal
// alone would end.
constexpr std::string_view format_version{"\x00\x01", 2};

void require_fit(file_offset value, file_offset limit, const char* what)
{
    if (value < 0 || value > limit)
        fail(gen_err::too_long, what);
}

void append_string(std::string& bytes, std::string_view text)
{
    text = up_to_nul(text);
    require_fit(std::ssize(text), max_counted_string, "name or value");
    // The count includes the NUL, so abc becomes 04 61 62 63 00, and the longest text of 254
    // characters just fills the byte with 255.
    bytes += static_cast<char>(text.size() + 1);
    bytes += text;
    bytes += '\0';
}

void append_number(std::string& bytes, const rev_num& number)
{
    require_fit(number.size(), rev_num::max_components, "revision number");
    bytes += number.stored();
}

log_record named_revision_record(char tag, std::string_view name, const rev_num& revision)
{
    log_record record = string_record(tag, name);
    append_number(record.body, revision);
    return record;
}

void write_record_head(xio_handle file, char tag, file_offset length, length_form form)
{
    std::string head(1, tag);
    append_size(head, length, form);
    log_write_bytes(file, head);
}

} // namespace

void append_word(std::string& bytes, std::uint16_t value)
{
    bytes += {static_cast<char>(value >> 8), static_cast<char>(value)};
}

void append_long(std::string& bytes, std::uint32_t value)
{
    append_word(bytes, value >> 16);
    append_word(bytes, value);
}

void append_size(std::string& bytes, file_offset length, length_form form)
{
    require_fit(length, max_length, "text");
    // 32767 becomes 7F FF. 32768 would set the bit that marks the long form, so it becomes 80 00
    // 80 00.
    if (form == length_form::by_value && length <= max_short_length)
        append_word(bytes, length);
    else
        append_long(bytes, length | long_form_bit);
}

void log_write_bytes(xio_handle file, std::string_view bytes)
{
    write_checked(file, bytes);
}

void log_write_byte(xio_handle file, char byte)
{
    log_write_bytes(file, {&byte, 1});
}

void log_write_size(xio_handle file, file_offset length, length_form form)
{
    std::string bytes;
    append_size(bytes, length, form);
    log_write_bytes(file, bytes);
}

void log_write_range(xio_handle file, const text_range& range)
{
    vcs_copy_range_checked(range, file);
}

log_record string_record(char tag, std::string_view text)
{
    log_record record{tag};
    append_string(record.body, text);
    return record;
}

log_record word_record(char tag, std::uint16_t value)
{
    log_record record{tag};
    append_word(record.body, value);
    return record;
}

log_record long_record(char tag, std::uint32_t value)
{
    log_record record{tag};
    append_long(record.body, value);
    return record;
}

log_record number_record(const rev_num& number)
{
    log_record record{tag::number};
    append_number(record.body, number);
    return record;
}

log_record line_counts_record(const line_counts& counts)
{
    log_record record{tag::line_counts};
    for (const std::int32_t count : {counts.deleted, counts.added, counts.moved})
        append_long(record.body, count);
    return record;
}

log_record renumber_record(const renumber_rec& renumbering)
{
    // The order has to match log_read_renumbering: both columns as words, then start and step as
    // longs.
    log_record record = word_record(tag::renumber, renumbering.first_column);
    append_word(record.body, renumbering.last_column);
    append_long(record.body, renumbering.start);
    append_long(record.body, renumbering.step);
    return record;
}

log_record version_record(std::string_view label, const rev_num& revision)
{
    return named_revision_record(tag::version, label, revision);
}

log_record group_record(std::string_view group, const rev_num& revision)
{
    return named_revision_record(tag::group, group, revision);
}

log_record revision_count_record(int count)
{
    // Checked while still an int: 65536 would turn into 0 as a word.
    require_fit(count, max_revisions, "list of revisions");
    return word_record(tag::revision_count, count);
}

log_record attributes_record(const std::vector<std::string>& entries)
{
    log_record record{tag::extended_attributes};
    for (const std::string& entry : entries) {
        require_fit(std::ssize(entry), max_word, "extended attribute");
        append_word(record.body, entry.size());
        record.body += entry;
    }
    return record;
}

// The detail record is appended even when it holds nothing but the end item, and directly behind
// its lock, because log_read_header joins the two by their being neighbours. The dropped flag is
// not looked at here; log_rewrite_header leaves such locks out before the call.
void append_lock(std::vector<log_record>& records, const lock_rec& lock)
{
    log_record detail{tag::lock_detail};
    if (!lock.target.empty()) {
        detail.body += static_cast<char>(lock_item::target);
        append_number(detail.body, lock.target);
    }
    if (!lock.group.empty()) {
        detail.body += static_cast<char>(lock_item::group);
        append_string(detail.body, lock.group);
    }
    detail.body += static_cast<char>(lock_item::end);
    records.push_back(named_revision_record(tag::lock, lock.user, lock.revision));
    records.push_back(std::move(detail));
}

void log_write_record(xio_handle file, const log_record& record)
{
    write_record_head(file, record.tag, std::ssize(record.body), record.form);
    log_write_bytes(file, record.body);
}

void log_write_range_rec(xio_handle file, char tag, const text_range& body, length_form form)
{
    write_record_head(file, tag, body.length, form);
    log_write_range(file, body);
}

file_offset log_begin_record(xio_handle file, char tag)
{
    write_record_head(file, tag, 0, length_form::always_long);
    return xio_tell(file);
}

// The body must end at the current position. Its length goes into the four bytes in front of
// body_start, so it takes the long form however small it is: 5 becomes 80 00 00 05. A short one
// would leave two of the reserved bytes in place and garble the length. Afterwards the position is
// back at the end.
void log_finish_record(xio_handle file, file_offset body_start)
{
    const file_offset end = xio_tell(file);
    xio_seek(file, body_start - long_length_size);
    log_write_size(file, end - body_start, length_form::always_long);
    xio_seek(file, end);
}

void log_write_end(xio_handle file)
{
    write_record_head(file, tag::end, 0, length_form::by_value);
}

file_offset log_write_trailer(xio_handle file, section_type type, file_offset section_start)
{
    const file_offset position = xio_tell(file);
    const file_offset length = position - section_start;
    require_fit(length + trailer_size, max_length, "text");
    std::string trailer(1, static_cast<char>(type));
    // A section from 100 with its trailer at 150 has the length 50 and gets -59, which leads to
    // the trailer at 91, and -50, which leads to its own start. The check above includes the 9
    // bytes so that both distances fit in 32 bits with their sign.
    append_long(trailer, type == section_type::format ? 0 : -(length + trailer_size));
    append_long(trailer, -length);
    log_write_bytes(file, trailer);
    return position;
}

// The file has to stand at 0, the section start that the trailer is given. 25 bytes of signature,
// 5 of format record, 3 of end record and 9 of trailer make up the 42.
void log_write_format_section(xio_handle file)
{
    log_write_byte(file, tag::signature);
    log_write_bytes(file, signature_tail);
    log_write_record(file, {tag::format, std::string(format_version)});
    log_write_end(file);
    log_write_trailer(file, section_type::format, 0);
}

file_offset log_write_header_section(xio_handle file, const std::vector<log_record>& records)
{
    const file_offset start = xio_tell(file);
    for (const log_record& record : records)
        log_write_record(file, record);
    log_write_end(file);
    const file_offset trailer = log_write_trailer(file, section_type::header, start);
    // A longer header from before would leave bytes behind the trailer, and log_header_section
    // looks for it in the last 9 bytes of the file.
    truncate_checked(file, trailer + trailer_size);
    return trailer;
}

} // namespace vesk
