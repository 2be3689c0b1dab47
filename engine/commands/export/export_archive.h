#pragma once

#include "engine/commands/export/export_files.h"
#include "engine/services/result.h"

namespace vesk::sql {

// Writes and flushes the rows of one archive, with the answers of `LogDataAdd`. The archive is read
// record by record from its end, so a damaged one still gives what lies behind the damage.
result export_archive(const sql_files& style, export_files& out, std::string_view path);

} // namespace vesk::sql
