// The one reader of archive files. It trusts nothing: whatever would lead outside its record, its
// section or the file ends the operation with VESK_E_BAD_ARCHIVE, before anything is allocated.
//
// A cursor keeps its own position, so any number may be in use on one file. Reading does move the
// position of the block file: seek before you write.
#pragma once

#include "engine/archive/format/layout.h"
#include "engine/services/function_ref.h"

namespace vesk {

// An open archive file, and the name by which messages call it.
struct log_file {
    xio_handle handle = no_file;
    std::string_view name;
};

[[noreturn]] void log_corrupted(const log_file& file);

// The bytes of a file that have yet to be read, from `position` up to `limit`.
struct log_cursor {
    log_file file;
    file_offset position = 0;
    file_offset limit = 0;

    file_offset remaining() const { return limit - position; }
    bool at_end() const { return position >= limit; }
    text_range range() const { return {file.handle, position, remaining()}; }
};

std::uint8_t log_read_byte(log_cursor& cursor);
std::uint16_t log_read_word(log_cursor& cursor);
std::uint32_t log_read_long(log_cursor& cursor);

// A length in either form.
file_offset log_read_size(log_cursor& cursor);

std::string log_read_bytes(log_cursor& cursor, file_offset count);

// A counted string, without its NUL.
std::string log_read_string(log_cursor& cursor);

// A revision number in its stored form.
rev_num log_read_counted(log_cursor& cursor);

// Passes over `count` bytes, and answers a cursor on them.
log_cursor log_skip(log_cursor& cursor, file_offset count);

// The bodies of a label or group record, and of a renumbering record.
named_revision log_read_named_revision(log_cursor body);
renumber_rec log_read_renumbering(log_cursor body);

// ---- Records

struct stored_record {
    char tag;
    file_offset start; // of the tag
    log_cursor body;

    // Tag, length and body.
    text_range range() const { return {body.file.handle, start, body.limit - start}; }
};

// The next record of a section. Nothing at the end record, where the cursor then stays:
//
//     for (log_cursor records = section.records(); auto record = log_next_record(records);)
std::optional<stored_record> log_next_record(log_cursor& records);

// The next record with this tag.
std::optional<stored_record> log_find_tag(log_cursor records, char wanted);

// ---- Sections

struct log_section {
    log_file file;
    section_type type;
    file_offset start;
    file_offset trailer;
    file_offset previous_trailer; // 0 for the first section of the file

    log_cursor records() const { return {file, start, trailer}; }
    bool is_revision() const
    {
        return type == section_type::delta || type == section_type::whole_text;
    }

    // With its trailer, which stays true wherever the section is copied to.
    text_range range() const { return {file.handle, start, trailer + trailer_size - start}; }
};

// The last section of the file.
log_section log_header_section(const log_file& file);

// The revision or format section in front of another; nothing in front of the first.
std::optional<log_section> log_section_before(const log_file& file, file_offset previous_trailer);

// ---- Texts

// The text record of a revision section.
struct stored_text {
    char tag;                // tag::whole_text or tag::delta
    file_offset start;       // of that tag
    bool compressed = false; // `data` is a compressed section
    log_cursor data;         // the text or the script
};

stored_text log_find_text(log_cursor records);

// The entries of an extended-attributes record: each is a name, a NUL and a value.
void log_for_each_attribute(log_cursor body, function_ref<void(std::string_view entry)> visit);

// Whether the file begins with a signature record.
bool log_has_signature(xio_handle file);

} // namespace vesk
