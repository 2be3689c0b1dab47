#pragma once

#include "engine/archive/arc_context.h"
#include "engine/commands/export/export_files.h"
#include "engine/services/result.h"

#include <set>

namespace vesk::sql {

// What the table of archives says of the file itself.
struct archive_facts {
    std::int32_t id;
    std::string path;
    packed_datetime modified;
    bool secure;
};

// Turns the sections of one archive into rows. A damaged record ends the operation.
class archive_rows {
public:
    archive_rows(const sql_files& style, export_files& out, archive_facts archive)
        : style_(style), out_(out), archive_(std::move(archive))
    {}

    // Answers -1 for a lock of an unknown form.
    result add_header(log_cursor records);
    void add_revision(log_cursor records);

    // Those that the added revisions lie on.
    void add_branches();

private:
    void add_listed_rows(arc_header& header);
    void add_locks(std::vector<lock_rec>& locks);
    void add_archive(const arc_header& header);
    void add_row(table_id into, std::initializer_list<value> values);

    const sql_files& style_;
    export_files& out_;
    archive_facts archive_;
    std::vector<rev_num> branches_; // in the order in which they were met
    std::set<rev_num> known_branches_;
};

} // namespace vesk::sql
