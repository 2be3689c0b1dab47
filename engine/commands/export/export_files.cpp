/*
 * Opens the output of an export and sends each text to its place. Statements share one data file
 * or, without a name for it, the standard output; delimited values take one file for each table,
 * with one more for deletions when these are asked for. Streams are numbered in the order in which
 * the file names are listed, so opening, writing and removal rest on the same list. Failed opens
 * and writes abort, while `flush` and `close` report failure to the caller.
 */
#include "engine/commands/export/export_files.h"

#include "engine/commands/report_stream.h"
#include "engine/framework/abort.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/streams.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"

namespace vesk::sql {
namespace {

constexpr message msg_cant_append{60, "%s: can't open file \"%s\" for appending.\n"};
constexpr message msg_disk_write_error{416, "%s: disk write error (disk full?).\n"};

void require_written(bool written)
{
    if (!written)
        vcs_abort(VESK_E_WRITE_FAILED, msg_disk_write_error, prog);
}

// The file of each table, if they have their own, and then the one for statements, if any.
std::vector<std::string> data_file_names(const sql_files& files)
{
    std::vector<std::string> names;
    if (!files.data_file)
        return names;
    if (files.kind != VESK_SQL_STATEMENTS)
        for (const table& each : tables)
            names.push_back(path_make(std::nullopt, files.data_file, each.extension));
    // The shared file comes last: with delimited values and deletions there are eight streams, and
    // number 7 takes the statements.
    if (names.empty() || files.delete_first)
        names.emplace_back(std::string_view(files.data_file));
    return names;
}

// A read-only file may well be an archive, so it is refused even to those whom the system lets.
output_stream open_data_file(std::string_view path, output_stream::mode how)
{
    output_stream file;
    if (file_is_writable(path) || !name_is_taken(path))
        file = output_stream(path, how);
    if (!file.is_open())
        vcs_abort(VESK_E_ACCESS_DENIED,
                  how == output_stream::mode::append ? msg_cant_append : msg_cant_open_file, prog,
                  path);
    return file;
}

void write_for_each_table(report_stream& out, function_ref<std::string(const table&)> statement)
{
    for (const table& each : tables) {
        yield_to_host();
        out.write(statement(each));
    }
}

} // namespace

void write_definitions(const sql_files& files, bool drop_first, const type_names& types)
{
    const auto write = [&](report_stream& out) -> result {
        if (drop_first) {
            write_for_each_table(out,
                                 [&](const table& each) { return drop_statements(files, each); });
            out.write("\n");
        }
        // Tables come before views, because each view selects from its table.
        write_for_each_table(
            out, [&](const table& each) { return create_table_statement(files, each, types); });
        out.write("\n");
        write_for_each_table(out,
                             [&](const table& each) { return create_view_statement(files, each); });
        return VESK_OK;
    };
    const std::string_view path = files.definitions_file ? files.definitions_file : "";
    // A null name passes on as an empty path, but a name that is given and empty is refused before
    // anything is written.
    if ((files.definitions_file && path.empty()) ||
        with_report_stream(path, false, write) != VESK_OK)
        vcs_abort(VESK_E_ACCESS_DENIED, msg_cant_open_file, prog, path);
}

export_files::export_files(const sql_files& files, output_stream::mode how)
    : per_table_(files.kind != VESK_SQL_STATEMENTS)
{
    if (per_table_ && !files.data_file)
        vcs_abort(VESK_E_INVALID_PARAMETER);
    for (const std::string& name : data_file_names(files))
        streams_.push_back(open_data_file(name, how));
    // When files are appended to, no heading is written, so that none lands among the rows.
    if (files.kind == VESK_SQL_HEADED && how == output_stream::mode::truncate)
        for (std::size_t index = 0; index < table_count; ++index)
            write(index, heading_line(files, tables[index]));
    // Brings out a failed heading here, before any row is made.
    require_written(flush());
}

void export_files::write_row(table_id into, std::string_view text)
{
    write(per_table_ ? static_cast<std::size_t>(into) : 0, text);
}

void export_files::write_deletion(std::string_view text)
{
    // With a file for each table, the index is one past the last table, so a call needs
    // `takes_deletions()` to be true.
    write(per_table_ ? table_count : 0, text);
}

void export_files::write(std::size_t stream, std::string_view text)
{
    require_written(streams_.empty() ? stream_write(standard_stream::output, text)
                                     : streams_[stream].write(text));
}

bool export_files::flush()
{
    bool written = !streams_.empty() || stream_flush(standard_stream::output);
    // `&=` does not short-circuit, so every stream is flushed even after one has failed.
    for (output_stream& each : streams_)
        written &= each.flush();
    return written;
}

bool export_files::close()
{
    // The standard output has no stream here to close, so for it the flush is the whole answer.
    bool written = flush();
    for (output_stream& each : streams_)
        written &= each.close();
    return written;
}

void remove_export_files(const sql_files& files)
{
    // The kind and `delete_first` have to be as they were at opening, or the list of names
    // differs.
    std::vector<std::string> names = data_file_names(files);
    if (files.definitions_file)
        names.emplace_back(std::string_view(files.definitions_file));
    for (const std::string& name : names)
        if (file_is_writable(name))
            platform::remove_file(name);
}

} // namespace vesk::sql
