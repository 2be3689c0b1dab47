/*
 * Changes an archive's header or a single section in place and keeps the positions in the
 * arc_context in step with the file. The header can be read into header_records, edited there and
 * written back by log_write_header. log_modify_block instead passes the records of a section
 * through an editor into a scratch file, then copies the result back together with what lies
 * behind it. Either way the header's trailer position is corrected after the file has been
 * written.
 */
#include "engine/archive/format/section_rewrite.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/files/checked.h"
#include "engine/services/text/text.h"

namespace vesk {
namespace {

constexpr file_offset short_head_size = 3; // a tag and a short length

log_record in_memory(const stored_record& record)
{
    // Keeping the form makes an unedited record come out byte for byte as it was, even a small one
    // with a long length.
    const bool is_short = record.body.position - record.start == short_head_size;
    return {record.tag, read_range(record.body.range()),
            is_short ? length_form::by_value : length_form::always_long};
}

// Writes the edited records, the end record included; false when they are not to be used.
bool edit_records(log_cursor records, xio_handle output, record_editor edit)
{
    bool changed = false;
    for (bool at_end = false; !at_end;) {
        yield_to_host();
        auto record = log_next_record(records);
        at_end = !record;
        if (at_end) {
            const file_offset body = records.position + end_record_size;
            // The end record gets an empty body just behind its 3 bytes, so range() covers exactly
            // those and the copy below works for it too.
            record = {tag::end, records.position, {records.file, body, body}};
        }
        const record_edit done = edit(*record, output);
        if (done == record_edit::abandon)
            return false;
        changed = changed || done != record_edit::keep;
        // A replaced record is not copied, so what the editor wrote stands in its stead. The end
        // record is copied whatever the answer, short of abandon, and the section stays closed.
        if (done != record_edit::replace || at_end)
            log_write_range(output, record->range());
    }
    return changed;
}

void shift(std::optional<text_range>& range, file_offset distance)
{
    if (range)
        range->start += distance;
}

void shift(rev_node& node, file_offset distance)
{
    node.section_start += distance;
    node.trailer += distance;
    if (node.detail) {
        shift(node.detail->description, distance);
        shift(node.detail->extended_attributes, distance);
    }
}

void move_header_trailer(arc_context& archive, file_offset trailer)
{
    archive.header_trailer = trailer;
    const auto description = log_find_tag(archive.header_records(), tag::workfile_description);
    archive.description = description ? std::optional(description->body.range()) : std::nullopt;
}

// Corrects the positions in the context after a revision's section has grown or shrunk.
void log_adjust_offsets(arc_context& archive, rev_node& changed, file_offset growth)
{
    for (rev_node* node : archive.tree.in_file_order())
        if (node->section_start > changed.section_start)
            shift(*node, growth);
    changed.trailer += growth;
    // exchange answers the old value, so details are loaded anew only if they had been loaded. A
    // plain shift would not do, as an edit can move the parts of this section by different
    // amounts.
    if (std::exchange(changed.detail, std::nullopt))
        rev_load_details(archive, changed);
    archive.header_start += growth;
    archive.header_trailer += growth;
    shift(archive.description, growth);
}

} // namespace

header_records log_read_header_records(const arc_context& archive)
{
    yield_to_host();
    header_records found;
    // The bodies are copied out, so the records stay valid when log_write_header overwrites the
    // place they came from. The end record is left to the writer.
    for (log_cursor records = archive.header_records(); auto record = log_next_record(records);)
        found.push_back(in_memory(*record));
    return found;
}

// The locks come from archive.locks, not from the file, and end up behind the other records, which
// keep their order. Nothing is written yet.
header_records log_rewrite_header(const arc_context& archive)
{
    header_records records = log_read_header_records(archive);
    header_remove(records, tag::lock);
    header_remove(records, tag::lock_detail);
    for (const lock_rec& lock : archive.locks)
        if (!lock.dropped)
            append_lock(records, lock);
    return records;
}

// Replaces every record with the tag, in its place. False means that there was none and nothing
// was added, so a caller that wants the record has to append it.
bool header_replace(header_records& records, const log_record& replacement)
{
    bool found = false;
    for (log_record& record : records) {
        if (record.tag == replacement.tag) {
            record = replacement;
            found = true;
        }
    }
    return found;
}

void header_remove(header_records& records, char tag)
{
    std::erase_if(records, [&](const log_record& record) { return record.tag == tag; });
}

// The body was checked when the header was read, or made by one of the writers.
named_revision named_revision_of(const log_record& record)
{
    std::string_view body = record.body;
    const auto take_counted = [&] {
        const std::string_view count = take_bytes(body, 1);
        return take_bytes(body, count.empty() ? 0 : static_cast<std::uint8_t>(count.front()));
    };
    return {std::string(up_to_nul(take_counted())),
            rev_num::from_bytes(take_counted()).value_or(rev_num())};
}

void log_write_header(arc_context& archive, const header_records& records)
{
    log_write_header(archive, records, archive.header_start);
}

// Whatever lay from start onwards is overwritten or cut off, since log_write_header_section ends
// the file behind the new trailer.
void log_write_header(arc_context& archive, const header_records& records, file_offset start)
{
    xio_seek(archive.handle, start);
    archive.header_start = start;
    move_header_trailer(archive, log_write_header_section(archive.handle, records));
}

bool log_modify_block(arc_context& archive, rev_node* revision, record_editor edit)
{
    const log_cursor old = revision ? archive.records_of(*revision) : archive.header_records();
    const block_file scratch = vcs_make_temp_file("_modblk_.tmp");
    if (!edit_records(old, scratch.get(), edit))
        return false;

    // Trailers hold distances, so the sections behind this one stay true wherever they end up.
    const auto type = !revision              ? section_type::header
                      : revision->whole_text ? section_type::whole_text
                                             : section_type::delta;
    // Both trailers take 9 bytes, so the growth is the difference of the records alone: 150 bytes
    // in place of 120 give 30.
    const file_offset growth = log_write_trailer(scratch.get(), type, 0) - old.remaining();
    const file_offset behind = old.limit + trailer_size;
    log_write_range(scratch.get(), {archive.handle, behind, xio_size(archive.handle) - behind});
    // Copying out of the archive moves its position, so this seek has to come after it.
    xio_seek(archive.handle, old.position);
    log_write_range(archive.handle, whole_file(scratch.get()));
    // Needed when the section shrank: the tail of the old file would otherwise follow the new
    // header.
    truncate_checked(archive.handle, xio_tell(archive.handle));

    if (revision)
        log_adjust_offsets(archive, *revision, growth);
    else
        move_header_trailer(archive, archive.header_trailer + growth);
    return true;
}

} // namespace vesk
