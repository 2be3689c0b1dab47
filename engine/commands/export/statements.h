// The texts of the SQL export, in the spelling that a descriptor asks for.
#pragma once

#include "engine/commands/export/tables.h"
#include "veskapi.h"

#include <string>
#include <variant>

namespace vesk::sql {

// A date is its packed number.
using value = std::variant<std::string_view, std::int64_t>;

// The database's names for the types on which databases differ.
struct type_names {
    std::string_view date;
    std::string_view long_text;
    std::string_view integer;
};

std::string drop_statements(const sql_files& style, const table& dropped);
std::string create_table_statement(const sql_files& style, const table& made,
                                   const type_names& types);
std::string create_view_statement(const sql_files& style, const table& shown);

// The line of column names above delimited values.
std::string heading_line(const sql_files& style, const table& headed);

// An INSERT statement or a line of delimited values, from one value for each column.
std::string row_text(const sql_files& style, const table& into, std::span<const value> values);

// Removes the rows of one archive. The table of archives has to come last: the others refer to it.
std::string delete_statement(const sql_files& style, const table& from, std::string_view archive);

} // namespace vesk::sql
