// The journal: an append-only text file with one line for each change of an archive.
//
//     /src/a.c_v, ann, 1010203, 235958, put -r1.4 -vRELEASE<CR><LF>
//     archive     user date     time    command
//
// An entry is always one line that can be read back. To fit into 199 bytes, its end included, it
// gives up free text and then the front of its path, but never any of the other fields.
#pragma once

#include "engine/services/text/format.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view journal_file_name = "journal.vcs";

// The file that takes an archive's lines; nothing while the journal is off.
std::optional<std::string> journal_path(std::string_view archive);

// Appends a line for the acting user and the present time, and queues `PostJournal`. A journal that
// cannot be written is reported and does not fail the command. `free_text` follows the command:
// labels, descriptions and the like, of which a line that is too long loses the end.
void write_journal(std::string_view archive, std::string_view command,
                   std::string_view free_text = {});

// The same for a line whose whole format the catalog may replace. The format takes the four first
// fields, the values, and the line end; `free_value` is the index of the value that is free text.
void write_journal(std::string_view archive, std::string_view line_format, format_args values,
                   std::optional<std::size_t> free_value);

} // namespace vesk
