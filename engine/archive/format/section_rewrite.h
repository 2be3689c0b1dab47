// Changing one section of an archive that is open for update.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/archive/format/log_writer.h"

namespace vesk {

// The header's records in their order, without the end record; unknown ones are among them. Edit
// the list and hand it to `log_write_header`.
using header_records = std::vector<log_record>;

// The records just as they are stored.
header_records log_read_header_records(const arc_context& archive);

// The same, but with the locks taken out, and the context's locks that are not dropped at the end.
header_records log_rewrite_header(const arc_context& archive);

// Gives each record with the same tag the new body; false when there is none.
bool header_replace(header_records& records, const log_record& replacement);

void header_remove(header_records& records, char tag);

// What a label or group record of the list holds.
named_revision named_revision_of(const log_record& record);

// Writes the header section at its old place, or at `start`, and ends the file behind it.
void log_write_header(arc_context& archive, const header_records& records);
void log_write_header(arc_context& archive, const header_records& records, file_offset start);

enum class record_edit {
    keep,    // the editor wrote nothing
    replace, // what the editor wrote, if anything, takes the place of the record
    add,     // what the editor wrote goes in front of the record
    abandon, // the section stays as it was
};

// Is shown each record, and last the end record, in front of which it may add.
using record_editor = function_ref<record_edit(const stored_record& record, xio_handle output)>;

// Rewrites a revision's section, or for null the header, and moves what lies behind it, in the file
// and in the context. Nothing is written until the editor has seen every record; answers whether
// anything was.
bool log_modify_block(arc_context& archive, rev_node* revision, record_editor edit);

} // namespace vesk
