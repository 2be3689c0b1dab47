/*
 * Writes a new revision's section into the archive, at the place where the header stood or in
 * front of the head's section. The head keeps its whole text, and other revisions are stored as
 * deltas. A trunk put therefore turns the old head's text into a delta and appends a new head,
 * while a branch put inserts a delta section and moves the head behind it. Both overwrite bytes in
 * place, so whatever is still needed is read or copied first.
 */
#include "engine/archive/format/log_writer.h"
#include "engine/archive/storage/store_text.h"
#include "engine/commands/checkin/new_revision.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"

namespace vesk {
namespace {

// The records in front of the line counts and the text.
void write_rev_record(xio_handle file, const new_revision& revision)
{
    log_write_record(file, number_record(revision.place.number));
    log_write_record(file, string_record(tag::author, current_user()));
    log_write_record(file, long_record(tag::workfile_time, revision.workfile_time));
    log_write_record(file, long_record(tag::checkin_time, revision.checkin_time));
    log_write_record(file, {tag::change_description, revision.described.text});
    if (!revision.attribute.empty())
        log_write_record(file, attributes_record({revision.attribute}));
}

// The first revision has no line counts, as there is nothing to compare it with. The start must be
// noted before the first record, because the trailer refers to it.
void write_head_section(const arc_context& archive, const new_revision& revision,
                        std::optional<line_counts> lines)
{
    const file_offset start = xio_tell(archive.handle);
    write_rev_record(archive.handle, revision);
    if (lines)
        log_write_record(archive.handle, line_counts_record(*lines));
    log_write_whole_text(archive.handle, whole_file(revision.text.get()),
                         archive.has(arc_flag::compress_work_image));
    log_write_trailer(archive.handle, section_type::whole_text, start);
}

void store_first(const arc_context& archive, const new_revision& revision)
{
    xio_seek(archive.handle, archive.header_start);
    write_head_section(archive, revision, std::nullopt);
}

// The old head keeps its section, with a reverse delta in place of its text.
void store_trunk(const arc_context& archive, const rev_node& head, const new_revision& revision)
{
    // Records between the old text and the section's end would be lost when the delta is written
    // over the text, so they are read into memory first. The end record is left out, since a new
    // one is written.
    const stored_text old_text = log_find_text(archive.records_of(head));
    const file_offset text_end = old_text.data.limit;
    const std::string later_records =
        read_range({archive.handle, text_end, head.trailer - end_record_size - text_end});

    // The delta leads from the new text back to the parent, so its counts describe the way back;
    // reversed, they tell what the new revision changed.
    const line_counts backwards =
        log_write_text(archive, old_text.start, whole_file(revision.text.get()),
                       revision.parent_text->range, revision.column_mask);
    if (!later_records.empty()) {
        // Steps back over the end record just written, so that the saved records come before it
        // and a fresh end closes the section.
        xio_seek(archive.handle, -end_record_size, whence::current);
        log_write_bytes(archive.handle, later_records);
        log_write_end(archive.handle);
    }
    log_write_trailer(archive.handle, text_section_type(archive), head.section_start);
    write_head_section(archive, revision, backwards.reversed());
}

// The new section takes the place of the head's, which moves behind it.
void store_branch(const arc_context& archive, const rev_node& head, const new_revision& revision)
{
    const xio_handle file = archive.handle;
    const block_file saved_head = vcs_make_temp_file("__text__._v_");
    log_write_range(saved_head.get(), archive.section_of(head));
    // If the parent's text lies in the section about to be overwritten, it is read from the saved
    // copy at the same distance from the start: with the section at 1000 and the text at 1200, it
    // begins at 200 there.
    text_range parent = revision.parent_text->range;
    if (parent.file == file && parent.start >= head.section_start)
        parent = {saved_head.get(), parent.start - head.section_start, parent.length};

    xio_seek(file, head.section_start);
    write_rev_record(file, revision);
    // The counts are known only once the delta is written, yet stand in front of it. An empty
    // record holds the place and is overwritten later, which requires both to have the same
    // length.
    const file_offset counts_at = xio_tell(file);
    log_write_record(file, line_counts_record({}));
    const line_counts lines = log_write_text(archive, xio_tell(file), parent,
                                             whole_file(revision.text.get()), revision.column_mask);
    const file_offset trailer =
        log_write_trailer(file, text_section_type(archive), head.section_start);

    xio_seek(file, counts_at);
    log_write_record(file, line_counts_record(lines));
    // Filling in the counts moved the file position, so it must return to the end of the new
    // section before the head is copied back.
    xio_seek(file, trailer + trailer_size);
    log_write_range(file, whole_file(saved_head.get()));
}

} // namespace

// Requires the head's section to end exactly where the header starts. Answers the position behind
// the last section written, which is where the header can follow, since the old one may have been
// overwritten.
file_offset store_revision(arc_context& archive, const new_revision& revision)
{
    const rev_node* head = rev_head(archive);
    if (head && archive.section_of(*head).end() != archive.header_start)
        log_corrupted(archive.file()); // whatever lies between them would be overwritten

    if (!head)
        store_first(archive, revision);
    else if (revision.place.number.is_trunk())
        store_trunk(archive, *head, revision);
    else
        store_branch(archive, *head, revision);
    return xio_tell(archive.handle);
}

} // namespace vesk
