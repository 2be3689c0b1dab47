/*
 * Builds the SQL statements and delimited rows as strings, from the table descriptions and the
 * marks in the descriptor. Definitions are put together from formats, one column on a line. Rows
 * and the condition of a deletion go through `wrapped_text`, which counts the characters on the
 * current line and breaks between pieces. A row's values are written by the type of their columns,
 * and texts have the descriptor's marks replaced and are cut to a limit.
 */
#include "engine/commands/export/statements.h"

#include "engine/commands/export/date_picture.h"
#include "engine/services/text/format.h"
#include "engine/services/text/text.h"

#include <algorithm>
#include <cstring>

namespace vesk::sql {
namespace {

// The most characters that a number of each type takes.
constexpr std::size_t small_integer_room = 6;
// -2147483648 has 11 characters, as -32768 has 6.
constexpr std::size_t integer_room = 11;

// Copies its values, because no reference may be bound to a field of the packed `sql_files`.
template <class... Values>
std::string sql_text(std::string_view format, Values... values)
{
    return printf_text(format, values...);
}

// When several match, the first in the list is applied; an empty `written` drops what was found.
struct substitution {
    std::string_view found; // an empty one is never found
    std::string_view written;
};

// A text that is put together from pieces, and broken between them to keep its lines short.
class wrapped_text {
public:
    wrapped_text(const sql_files& style, std::string first_line)
        : style_(style), text_(std::move(first_line)), position_(text_.size())
    {}

    void add(std::string_view piece) { add(piece, piece.size()); }

    // For a piece that counts as `length` characters, whatever it has.
    void add(std::string_view piece, std::size_t length)
    {
        // Room is made before the piece is added, so the piece itself is not split; one that ends
        // exactly at the width still fits.
        make_room(length);
        text_ += piece;
        position_ += length;
    }

    void add_number(std::int64_t number, std::size_t room)
    {
        const std::string digits = std::to_string(number);
        // Breaks as if the number had its full width, but counts its real digits: with a line
        // width of 70, the integer 5 at position 60 moves to a new line, because 60 + 11 is 71.
        make_room(room);
        text_ += digits;
        position_ += digits.size();
    }

    // Stops at the limit, but never inside a replacement: half of one could end the quotation.
    void add_escaped(std::string_view text, std::size_t limit, std::span<const substitution> rules)
    {
        // The limit counts what is written, not what is read. With a limit of 3 and a quote that
        // is doubled, ab'c gives ab'': the count goes 1, 2, 4, and the c is left out.
        for (std::size_t written = 0; !text.empty() && written < limit;) {
            const auto rule =
                std::find_if(rules.begin(), rules.end(), [&](const substitution& each) {
                    // An empty mark would match everywhere and remove nothing, and the loop would
                    // not end.
                    return !each.found.empty() && text.starts_with(each.found);
                });
            const std::string_view byte = text.substr(0, 1);
            const substitution step = rule == rules.end() ? substitution{byte, byte} : *rule;
            text.remove_prefix(step.found.size());
            if (!step.written.empty())
                add(step.written);
            written += step.written.size();
        }
    }

    // Gives the text away, so it has to be the last call.
    std::string finish() { return std::move(text_) + '\n'; }

private:
    void make_room(std::size_t length)
    {
        if (position_ + length <= style_.line_width)
            return;
        text_ += style_.break_marker;
        text_ += '\n';
        position_ = 0;
    }

    const sql_files& style_;
    // Declared before `position_`, whose first value is the length of this text.
    std::string text_;
    std::size_t position_;
};

void add_text(wrapped_text& row, const sql_files& style, std::string_view text, std::size_t limit)
{
    // Tried in this order at each position. Carriage returns are dropped, so CR LF leaves just the
    // replacement of the line feed.
    const substitution rules[] = {
        {style.quote, style.quote_replacement},
        {style.separator, style.separator_replacement},
        {style.break_marker, style.break_marker_replacement},
        {"\n", style.line_feed_replacement},
        {"\r", ""},
    };
    row.add(style.quote);
    row.add_escaped(text, limit, rules);
    row.add(style.quote);
}

void add_date(wrapped_text& row, const sql_files& style, packed_datetime date)
{
    // Counts the picture's length and two quotes, not the text itself: a picture of 10 characters
    // with one-character quotes takes 12.
    row.add(style.quote + date_by_picture(date, style.date_picture) + style.quote,
            2 * std::strlen(style.quote) + std::strlen(style.date_picture));
}

void add_value(wrapped_text& row, const sql_files& style, const column& place, const value& given)
{
    // The value has to hold the kind that its column asks for, since std::get throws on any other.
    switch (place.type) {
    case column_type::text:
        return add_text(row, style, std::get<std::string_view>(given), place.width);
    case column_type::long_text:
        return add_text(row, style, std::get<std::string_view>(given), style.long_text_limit);
    case column_type::small_integer:
        return row.add_number(std::get<std::int64_t>(given), small_integer_room);
    case column_type::integer:
        return row.add_number(std::get<std::int64_t>(given), integer_room);
    case column_type::date:
        return add_date(row, style, static_cast<packed_datetime>(std::get<std::int64_t>(given)));
    }
}

std::string type_text(const column& typed, const type_names& types)
{
    switch (typed.type) {
    case column_type::text:
        return sql_text("CHAR(%d)", typed.width);
    case column_type::long_text:
        return std::string(types.long_text);
    case column_type::small_integer:
        return "SMALLINT";
    case column_type::integer:
        return std::string(types.integer);
    case column_type::date:
        break;
    }
    return std::string(types.date);
}

std::vector<std::string> column_names(const table& named)
{
    std::vector<std::string> names;
    for (const column& each : named.columns)
        names.emplace_back(each.name);
    return names;
}

std::string one_on_each_line(const sql_files& style, std::span<const std::string> entries)
{
    // With a comma and no marker, A and B become two lines, each indented by two spaces, with the
    // comma after A. The last entry gets no line end here; the callers add it.
    return "  " + join(entries, sql_text("%s%s\n  ", style.separator, style.break_marker));
}

} // namespace

std::string drop_statements(const sql_files& style, const table& dropped)
{
    // The view goes first, as it selects from the table.
    return sql_text("DROP VIEW %s%s%s\nDROP TABLE %s%s%s\n\n", view_prefix, dropped.name,
                    style.terminator, table_prefix, dropped.name, style.terminator);
}

std::string create_table_statement(const sql_files& style, const table& made,
                                   const type_names& types)
{
    std::vector<std::string> entries;
    for (const column& each : made.columns)
        entries.push_back(sql_text("%s %s%s", each.name, type_text(each, types),
                                   each.required ? " NOT NULL" : ""));
    return sql_text("CREATE TABLE %s%s (%s\n%s )%s\n\n", table_prefix, made.name,
                    style.break_marker, one_on_each_line(style, entries), style.terminator);
}

std::string create_view_statement(const sql_files& style, const table& shown)
{
    // The columns are named in table order, because the INSERT statements name none and rely on
    // that order.
    return sql_text("CREATE VIEW %s%s AS SELECT%s\n%s%s\n FROM %s%s%s\n\n", view_prefix, shown.name,
                    style.break_marker, one_on_each_line(style, column_names(shown)),
                    style.break_marker, table_prefix, shown.name, style.terminator);
}

std::string heading_line(const sql_files& style, const table& headed)
{
    return join(column_names(headed), style.separator) + '\n';
}

std::string row_text(const sql_files& style, const table& into, std::span<const value> values)
{
    const bool is_statement = style.kind == VESK_SQL_STATEMENTS;
    wrapped_text row(
        style, is_statement ? sql_text("INSERT INTO %s%s VALUES (", view_prefix, into.name) : "");
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            row.add(style.separator);
        // Values are paired with columns by index, so there may not be more of them than columns.
        add_value(row, style, into.columns[index], values[index]);
    }
    // The parenthesis and the terminator are one piece, so no break comes between them.
    if (is_statement)
        row.add(std::string(")") + style.terminator);
    return row.finish();
}

std::string delete_statement(const sql_files& style, const table& from, std::string_view archive)
{
    const table& logs = table_of(table_id::logs);
    // Compared by address: `from` has to be an element of `tables`, as a copy of Logs would count
    // as another table.
    const bool nested = &from != &logs;
    std::string head = sql_text("DELETE FROM %s%s%s\n", view_prefix, from.name, style.break_marker);
    // The other tables hold the id but not the archive's name, so Loks gets DELETE FROM VarnCVLoks
    // WHERE ArchiveID = (SELECT ArchiveID FROM VarnCVLogs WHERE Archive = 'name').
    if (nested)
        head += sql_text("  WHERE %s = (SELECT %s FROM %s%s%s\n", archive_id_column.name,
                         archive_id_column.name, view_prefix, logs.name, style.break_marker);

    const substitution rules[] = {{style.quote, style.quote_replacement}};
    wrapped_text condition(
        style, sql_text("  %sWHERE %s = %s", nested ? "  " : "", archive_column.name, style.quote));
    condition.add_escaped(archive, archive_column.width, rules);
    condition.add(style.quote);
    condition.add(std::string(nested ? ")" : "") + style.terminator, std::strlen(style.terminator));
    return head + condition.finish();
}

} // namespace vesk::sql
