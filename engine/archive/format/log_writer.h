// The writers of archive files. They write at the position of a block file, and a failure ends the
// operation. So does a value that is too long for its field, with VESK_E_INVALID_PARAMETER.
#pragma once

#include "engine/archive/format/layout.h"

#include <vector>

namespace vesk {

void log_write_byte(xio_handle file, char byte);
void log_write_size(xio_handle file, file_offset length, length_form form = length_form::by_value);
void log_write_bytes(xio_handle file, std::string_view bytes);

// Copies a stretch of another file, letting the host work meanwhile.
void log_write_range(xio_handle file, const text_range& range);

// The same encodings, for what is put together in memory.
void append_word(std::string& bytes, std::uint16_t value);
void append_long(std::string& bytes, std::uint32_t value);
void append_size(std::string& bytes, file_offset length, length_form form = length_form::by_value);

// ---- Records that are held in memory

struct log_record {
    char tag;
    std::string body;
    length_form form = length_form::by_value;
};

log_record string_record(char tag, std::string_view text); // a counted string
log_record word_record(char tag, std::uint16_t value);
log_record long_record(char tag, std::uint32_t value);
log_record number_record(const rev_num& number);
log_record line_counts_record(const line_counts& counts);
log_record renumber_record(const renumber_rec& renumbering);
log_record version_record(std::string_view label, const rev_num& revision);
log_record group_record(std::string_view group, const rev_num& revision);

// Ends the operation when the count is more than an archive can hold.
log_record revision_count_record(int count);

// Each entry is a name, a NUL and a value.
log_record attributes_record(const std::vector<std::string>& entries);

// Appends the lock record and its detail record.
void append_lock(std::vector<log_record>& records, const lock_rec& lock);

void log_write_record(xio_handle file, const log_record& record);

// ---- Records that are too long for that

// Writes a record whose body is a stretch of another file.
void log_write_range_rec(xio_handle file, char tag, const text_range& body, length_form form);

// For a body whose length is known only afterwards. The first writes the tag and room for a long
// length, and answers what the second needs to fill that in once the body has been written.
file_offset log_begin_record(xio_handle file, char tag);
void log_finish_record(xio_handle file, file_offset body_start);

// ---- Sections

void log_write_end(xio_handle file);

// The trailer of the section that began at `section_start`; answers the trailer's position.
file_offset log_write_trailer(xio_handle file, section_type type, file_offset section_start);

// The 42 bytes with which a new archive begins.
void log_write_format_section(xio_handle file);

// The records, the end record and the trailer, whose position it answers. The file ends there.
file_offset log_write_header_section(xio_handle file, const std::vector<log_record>& records);

} // namespace vesk
