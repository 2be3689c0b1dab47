// The files that an SQL export writes. One that cannot be opened ends the operation with
// VESK_E_ACCESS_DENIED, and text that cannot be written with VESK_E_WRITE_FAILED.
#pragma once

#include "engine/commands/export/statements.h"
#include "engine/services/files/output_stream.h"

#include <vector>

namespace vesk::sql {

// The file is replaced only by complete definitions.
void write_definitions(const sql_files& files, bool drop_first, const type_names& types);

// The open data files.
class export_files {
public:
    export_files(const sql_files& files, output_stream::mode how);

    bool takes_deletions() const { return !per_table_ || streams_.size() > table_count; }

    void write_row(table_id into, std::string_view text);
    void write_deletion(std::string_view text);

    // False when some text has not reached its file.
    bool flush();
    bool close();

private:
    void write(std::size_t stream, std::string_view text);

    bool per_table_;
    std::vector<output_stream> streams_; // none: all goes to the standard output
};

// Removes the definitions file and the data files, as far as they exist and are writable.
void remove_export_files(const sql_files& files);

} // namespace vesk::sql
