// Reading the access language: its lines, names and dates.
#pragma once

#include "engine/access/db_file.h"

namespace vesk {

// With continued lines joined, and without comments, empty lines and what follows a Ctrl-Z.
std::vector<std::string> logical_lines(std::string_view source);

// The characters that end the name of such a record.
std::string_view name_delimiters(db_type type);

// A record's name as `take_name` reads it back: in quotes when it has to be.
std::string name_text(const db_rec& record);

// Whether `name_text` can write the name in every place where one may stand.
bool is_writable_name(std::string_view name);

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
