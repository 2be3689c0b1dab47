/*
 * Decodes archive files, backwards by section and forwards by record. log_header_section finds the
 * last trailer, log_section_before steps to the one in front, and a section's cursor then feeds
 * log_next_record. The number and string readers get their bytes by way of log_skip, which moves
 * the caller's cursor and refuses to pass its limit; the cursor it answers confines a body to its
 * record. Damage ends in log_corrupted, which does not return.
 */
#include "engine/archive/format/log_reader.h"

#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/text/text.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr std::uint16_t long_form_bit = 0x8000;

template <class Number>
Number read_number(log_cursor& cursor)
{
    char bytes[sizeof(Number)];
    // log_skip checks the bounds before the read and answers where the skipped bytes began. The
    // loop then puts the first byte highest: 01 02 gives 258.
    read_checked(cursor.file.handle, log_skip(cursor, sizeof bytes).position, bytes, sizeof bytes);
    Number value = 0;
    for (const char byte : bytes)
        value = static_cast<Number>(value << 8 | static_cast<std::uint8_t>(byte));
    return value;
}

file_offset read_offset(log_cursor& cursor)
{
    return static_cast<std::int32_t>(log_read_long(cursor));
}

bool is_section_type(section_type type)
{
    return type >= section_type::format && type <= section_type::header;
}

// The section whose trailer lies at a position. Nothing when those bytes are no trailer: their type
// is unknown, or they do not lead backwards to the start of a section and the trailer before it.
std::optional<log_section> log_section_at(const log_file& file, file_offset trailer)
{
    if (trailer < 0 || trailer + trailer_size > xio_size(file.handle))
        return std::nullopt;
    log_cursor bytes{file, trailer, trailer + trailer_size};
    const auto type = static_cast<section_type>(log_read_byte(bytes));
    // Distances count from the trailer's first byte and are negative going back: with the trailer
    // at 150, -59 and -50 give a previous trailer at 91 and a start at 100.
    const file_offset previous = trailer + read_offset(bytes);
    const file_offset start = trailer + read_offset(bytes);

    if (!is_section_type(type) || start < 0 || start + end_record_size > trailer)
        return std::nullopt;
    // A format section stores 0 as its distance back, which makes previous the trailer itself, so
    // it is recognized by its type.
    if (type == section_type::format || previous == 0)
        return log_section{file, type, start, trailer, 0};
    // Sections adjoin, so the trailer in front has to end exactly where this section starts, as 91
    // + 9 does at 100.
    if (previous < 0 || previous + trailer_size != start)
        return std::nullopt;
    return log_section{file, type, start, trailer, previous};
}

} // namespace

void log_corrupted(const log_file& file)
{
    fail(gen_err::archive_corrupted, platform::host_path(file.name));
}

log_cursor log_skip(log_cursor& cursor, file_offset count)
{
    if (count > cursor.remaining())
        log_corrupted(cursor.file);
    cursor.position += count;
    return {cursor.file, cursor.position - count, cursor.position};
}

std::uint8_t log_read_byte(log_cursor& cursor)
{
    return read_number<std::uint8_t>(cursor);
}

std::uint16_t log_read_word(log_cursor& cursor)
{
    return read_number<std::uint16_t>(cursor);
}

std::uint32_t log_read_long(log_cursor& cursor)
{
    return read_number<std::uint32_t>(cursor);
}

file_offset log_read_size(log_cursor& cursor)
{
    const file_offset first = log_read_word(cursor);
    // 80 01 00 02 gives 1 << 16 | 2, or 65538; 00 05 has the top bit clear and is 5 by itself.
    return first & long_form_bit ? (first - long_form_bit) << 16 | log_read_word(cursor) : first;
}

std::string log_read_bytes(log_cursor& cursor, file_offset count)
{
    return read_range(log_skip(cursor, count).range());
}

std::string log_read_string(log_cursor& cursor)
{
    // A count of 0 leaves no room for the NUL and is damage; bytes behind the first NUL are
    // dropped.
    std::string text = log_read_bytes(cursor, log_read_byte(cursor));
    const std::size_t end = text.find('\0');
    if (end == npos)
        log_corrupted(cursor.file);
    text.resize(end);
    return text;
}

rev_num log_read_counted(log_cursor& cursor)
{
    auto number = rev_num::from_bytes(log_read_bytes(cursor, log_read_byte(cursor)));
    if (!number)
        log_corrupted(cursor.file);
    return std::move(*number);
}

named_revision log_read_named_revision(log_cursor body)
{
    // The elements of a braced list are evaluated from left to right, so the name is read before
    // the number; function arguments would not promise that.
    return {log_read_string(body), log_read_counted(body)};
}

renumber_rec log_read_renumbering(log_cursor body)
{
    return {log_read_word(body), log_read_word(body),
            static_cast<std::int32_t>(log_read_long(body)),
            static_cast<std::int32_t>(log_read_long(body))};
}

std::optional<stored_record> log_next_record(log_cursor& records)
{
    const file_offset start = records.position;
    const auto found = static_cast<char>(log_read_byte(records));
    if (found != tag::end)
        return stored_record{found, start, log_skip(records, log_read_size(records))};
    if (log_read_word(records) != 0)
        log_corrupted(records.file);
    // Going back to the tag lets callers test that exactly end_record_size bytes remain, and makes
    // a further call answer nothing again.
    records.position = start;
    return std::nullopt;
}

std::optional<stored_record> log_find_tag(log_cursor records, char wanted)
{
    auto record = log_next_record(records);
    while (record && record->tag != wanted)
        record = log_next_record(records);
    return record;
}

log_section log_header_section(const log_file& file)
{
    // A file shorter than a trailer gives a negative position, which log_section_at turns down.
    const auto section = log_section_at(file, xio_size(file.handle) - trailer_size);
    if (!section || section->type != section_type::header)
        log_corrupted(file);
    return *section;
}

std::optional<log_section> log_section_before(const log_file& file, file_offset previous_trailer)
{
    if (previous_trailer == 0)
        return std::nullopt;
    const auto section = log_section_at(file, previous_trailer);
    // Going backwards, a second header or a format section that does not begin the file is damage.
    if (!section || section->type == section_type::header ||
        (section->type == section_type::format && section->start != 0))
        log_corrupted(file);
    return section;
}

stored_text log_find_text(log_cursor records)
{
    auto text = log_next_record(records);
    while (text && text->tag != tag::whole_text && text->tag != tag::delta)
        text = log_next_record(records);
    if (!text)
        log_corrupted(records.file);

    // What follows is read in any case: a damaged length shows in that it leads nowhere. An empty
    // text record is a compressed one only when a compressed record follows it.
    auto next = log_next_record(records);
    stored_text found{text->tag, text->start, false, text->body};
    if (text->body.at_end() && next &&
        (next->tag == tag::compressed_text || next->tag == tag::compressed_delta))
        found = {text->tag, text->start, true, next->body};
    while (next)
        next = log_next_record(records);
    if (records.remaining() != end_record_size)
        log_corrupted(records.file);
    return found;
}

void log_for_each_attribute(log_cursor body, function_ref<void(std::string_view entry)> visit)
{
    while (!body.at_end()) {
        const std::string entry = log_read_bytes(body, log_read_word(body));
        if (entry.find('\0') == npos)
            log_corrupted(body.file);
        // The view points into entry, so a visitor has to copy what it wants to keep beyond the
        // call.
        visit(entry);
    }
}

bool log_has_signature(xio_handle file)
{
    // The size is tested first so that no read goes past the end of a short file.
    return xio_size(file) >= signature_size &&
           is_archive_signature(read_range({file, 0, signature_size}));
}

} // namespace vesk
