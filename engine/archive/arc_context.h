// An archive in memory: its open file, what its header says, and its revisions.
//
// The values are those that the running operation found. Writing to the archive moves the positions
// kept here and nothing else; the next operation on a changed archive gets it read afresh.
#pragma once

#include "engine/archive/format/log_reader.h"
#include "engine/archive/revisions/rev_tree.h"

#include <functional>
#include <vector>

namespace vesk {

// How much is read at once. The functions below read more when they need it, but whoever follows
// the `older` or `branches` of the head needs `everything` first.
enum class read_scope { header, head, everything };

// What the header section holds. An optional text is missing when its record is.
struct arc_header {
    file_offset header_start = 0;
    file_offset header_trailer = 0;

    int revision_count = 0;
    arc_flags attributes = 0;
    std::uint16_t record_length = 0;
    packed_datetime created = 0;
    renumber_rec renumbering;

    std::string workfile; // a base name; empty without its record
    std::optional<std::string> owner;
    std::optional<std::string> access_list;
    std::optional<std::string> comment_prefix;
    std::optional<std::string> newline;
    std::optional<std::string> column_mask;
    std::optional<text_range> description;

    // Each in the order of the file.
    std::vector<lock_rec> locks;
    std::vector<group_assign> groups;
    std::vector<version_label> versions;

    bool has(arc_flags flag) const { return (attributes & flag) != 0; }
    bool has_revisions() const { return revision_count > 0; }
    std::string_view newline_or_default() const
    {
        return newline ? std::string_view(*newline) : default_newline;
    }
};

struct arc_context : arc_header {
    xio_handle handle = no_file; // during an update, the working copy; not owned
    std::string path;            // of the archive itself, in full
    std::string workfile_path;   // as the names that opened the archive gave it

    rev_tree tree;
    read_scope scope = read_scope::header; // how much of the tree has been read

    // Run in order once the changes are safely in the archive, and never when they are dropped.
    std::vector<std::function<void()>> after_commit;

    log_file file() const { return {handle, path}; }
    log_cursor header_records() const { return {file(), header_start, header_trailer}; }
    log_cursor records_of(const rev_node& node) const
    {
        return {file(), node.section_start, node.trailer};
    }

    // The section with its trailer.
    text_range section_of(const rev_node& node) const
    {
        return {handle, node.section_start, node.trailer + trailer_size - node.section_start};
    }

    // Where the reading of revision sections goes on.
    file_offset unread_trailer = 0;
};

// Forgets what the context holds of its file, and reads that again.
void log_read_archive(arc_context& archive, read_scope scope);

// Reads whatever is still missing from that scope. Nodes that were there stay valid.
void log_extend_scope(arc_context& archive, read_scope scope);

// False, after saying so, for an archive whose structure is too old to be checked in to.
bool log_check_structure(const arc_context& archive);

// Null for an archive without revisions.
rev_node* rev_head(arc_context& archive);

// The revision with exactly this number, or null.
rev_node* rev_find_node(arc_context& archive, const rev_num& number);

// The same, but a branch number finds the last revision of the branch. The second warns of a miss.
rev_node* rev_find_exact(arc_context& archive, const rev_num& number);
rev_node* rev_find_or_report(arc_context& archive, const rev_num& number);

const rev_detail& rev_load_details(const arc_context& archive, rev_node& node);

// What one record of a revision's section adds to them.
void log_read_rev_detail(rev_detail& detail, char record_tag, log_cursor body);

// The descriptions as they are stored; empty when there is none.
std::string rev_description(const arc_context& archive, rev_node& node);
std::string archive_description(const arc_context& archive);

// Names are compared exactly. Null when the archive has no such label or group.
const rev_num* version_find_rev(const arc_header& archive, std::string_view label);
const rev_num* archive_group_lookup(const arc_header& archive, std::string_view group);

inline bool version_exists(const arc_header& archive, std::string_view label)
{
    return version_find_rev(archive, label) != nullptr;
}

// Dropped locks count too.
int lock_count_user(const arc_header& archive, std::string_view user);

} // namespace vesk
