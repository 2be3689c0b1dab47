// The seven tables of the SQL export. Rows go in and out through a view of each.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace vesk::sql {

inline constexpr std::string_view table_prefix = "VarnCT";
inline constexpr std::string_view view_prefix = "VarnCV";

enum class column_type { text, long_text, small_integer, integer, date };

struct column {
    std::string_view name;
    column_type type;
    int width = 0; // of a text
    bool required = false;
};

struct table {
    std::string_view name;
    std::string_view extension; // of its file of delimited values
    std::span<const column> columns;
};

enum class table_id { logs, locks, revisions, versions, access, branches, groups };

inline constexpr std::size_t table_count = 7;
extern const std::array<table, table_count> tables;

inline const table& table_of(table_id id)
{
    return tables[static_cast<std::size_t>(id)];
}

// Every table begins with the first, and the table of archives finds it by the second.
inline constexpr column archive_id_column{"ArchiveID", column_type::integer, 0, true};
inline constexpr column archive_column{"Archive", column_type::text, 240};

} // namespace vesk::sql
