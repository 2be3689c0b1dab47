// Reading the lines of a journal, and choosing among them.
#pragma once

#include "engine/commands/date_arguments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The fields of a line, as views into it.
struct journal_entry {
    std::string_view archive;
    std::string_view user;
    std::uint32_t date; // as `date_val` and `time_val` give them
    std::uint32_t time;
    std::string_view command;
};

// Nothing for a line that lacks a field.
std::optional<journal_entry> parse_journal_entry(std::string_view line);

// The patterns, one of which an archive's path must match, for a comma-separated list of archives
// and workfiles.
std::vector<std::string> journal_archive_patterns(std::string_view list);

// What is empty lets every entry pass.
struct journal_filter {
    std::vector<std::string> archive_patterns;
    std::string_view users;
    std::string_view commands; // patterns for the beginning of a command
    date_range dates;

    bool passes(const journal_entry& entry) const;
};

} // namespace vesk
