// Reading the access language: its lines, names and dates.
#pragma once

#include "engine/access/db_file.h"

namespace vesk {

// With continued lines joined, and without comments, empty lines and what follows a Ctrl-Z.
std::vector<std::string> logical_lines(std::string_view source);

// A name runs to the next delimiter and loses trailing blanks; one that begins with a double quote
// holds anything up to the closing one. Nothing when it is empty or the quote is not closed.
std::optional<std::string> take_name(std::string_view& line, std::string_view delimiters);

// The names up to the end of the line or a character of `ends`, which blanks and commas separate.
std::vector<std::string> take_names(std::string_view& line, std::string_view ends);

// "start*end", where either may be missing, or one date for all of the time that it names.
std::optional<validity> parse_validity(std::string_view text);

// A line as messages may show it.
std::string without_password(std::string_view line);

} // namespace vesk
