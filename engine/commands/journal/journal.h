// The journal: an append-only text file with one line for each change of an archive.
//
//     /src/a.c_v, ann, 1010203, 235958, put -r1.4 -vRELEASE<CR><LF>
//     archive     user date     time    command
//
// A line is at most 199 bytes long, its end included, and can always be read back.
#pragma once

#include "engine/framework/messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view journal_file_name = "journal.vcs";

// The file that takes an archive's lines; nothing while the journal is off.
std::optional<std::string> journal_path(std::string_view archive);

// Appends a line for the acting user and the present time, and queues `PostJournal`. A journal that
// cannot be written is reported and does not fail the command.
void write_journal(std::string_view archive, std::string_view command);

// The same for a line whose whole format the catalog may replace. The format takes the four first
// fields, the values, and the line end.
void write_journal(std::string_view archive, const message& line_format, format_args values);

} // namespace vesk
