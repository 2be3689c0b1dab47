// The SQL export: whole for hosts, and step by step for front ends.
#include "engine/api/frame.h"
#include "engine/commands/export/export_archive.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/abort.h"
#include "engine/framework/naming/naming.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"

using namespace vesk;

static_assert(sizeof(sql_files) == 11 * sizeof(char*) + 8);

namespace {

// What FilesOpen has opened. A running LogDataAdd shares it, because a callback may replace it.
constinit never_destroyed<std::shared_ptr<sql::export_files>> front_end_files;

bool is_complete(const sql_files* files)
{
    return files && files->date_picture && files->terminator && files->separator &&
           files->separator_replacement && files->quote && files->quote_replacement &&
           files->line_feed_replacement && files->break_marker && files->break_marker_replacement;
}

sql::type_names types_or_defaults(const char* date, const char* text, const char* integer)
{
    return {date ? date : "TIMESTAMP", text ? text : "VARCHAR(1500)",
            integer ? integer : "INTEGER"};
}

char kind_of(VESK_FLAGS options)
{
    if (options & VESK_EXPORT_STATEMENTS)
        return VESK_SQL_STATEMENTS;
    if (options & VESK_EXPORT_DELIMITED)
        return VESK_SQL_DELIMITED;
    return options & VESK_EXPORT_HEADED ? VESK_SQL_HEADED : VESK_SQL_STATEMENTS;
}

result export_each(const sql_files& files, sql::export_files& out, std::string_view archives)
{
    std::vector<archive_names> list = list_archives(archives, no_match::warn);
    if (!path_has_wildcards(archives)) {
        const auto paths = compute_files(list[0].archive, list[0].workfile, existing_archive);
        if (!paths)
            return paths.error();
        list[0].archive = paths->archive;
    }
    return for_each_name(list, [&](const archive_names& names) {
        const result code = sql::export_archive(files, out, names.archive);
        return name_outcome{code, code == VESK_E_WRITE_FAILED};
    });
}

result run_export(const sql_files& files, const sql::type_names& types, std::string_view archives,
                  VESK_FLAGS options)
{
    const bool append = options & VESK_EXPORT_APPEND;
    if (!append && (options & VESK_EXPORT_DEFINITIONS))
        sql::write_definitions(files, options & VESK_EXPORT_DROP, types);
    sql::export_files out(files,
                          append ? output_stream::mode::append : output_stream::mode::truncate);
    const result code = recover([&] { return export_each(files, out, archives); });
    return out.close() ? code : VESK_E_WRITE_FAILED;
}

} // namespace

int16_t VeskExport(const char* date_type, const char* text_type, const char* integer_type,
                   const char* definitions_file, const char* data_file, const char* date_picture,
                   const char* quote, const char* quote_replacement, const char* separator,
                   const char* separator_replacement, const char* break_marker,
                   const char* break_marker_replacement, const char* line_feed_replacement,
                   const char* terminator, uint16_t long_text_limit, uint16_t line_width,
                   const char* archives, VESK_FLAGS options)
{
    const sql_files files{
        .definitions_file = definitions_file,
        .data_file = data_file,
        .kind = kind_of(options),
        .delete_first = static_cast<int16_t>(options & VESK_EXPORT_DELETE),
        .long_text_limit = long_text_limit,
        .date_picture = date_picture,
        .terminator = terminator,
        .separator = separator,
        .separator_replacement = separator_replacement,
        .quote = quote,
        .quote_replacement = quote_replacement,
        .line_feed_replacement = line_feed_replacement,
        .break_marker = break_marker,
        .break_marker_replacement = break_marker_replacement,
        .line_width = line_width,
    };
    const traced_arguments arguments = {traced::text(date_type),
                                        traced::text(text_type),
                                        traced::text(integer_type),
                                        traced::text(definitions_file),
                                        traced::text(data_file),
                                        traced::text(date_picture),
                                        traced::text(quote),
                                        traced::text(quote_replacement),
                                        traced::text(separator),
                                        traced::text(separator_replacement),
                                        traced::text(break_marker),
                                        traced::text(break_marker_replacement),
                                        traced::text(line_feed_replacement),
                                        traced::text(terminator),
                                        traced::number(long_text_limit),
                                        traced::number(line_width),
                                        traced::text(archives),
                                        traced::flags(options)};
    return api_frame("VeskExport", arguments, [&]() -> result {
        if (!is_complete(&files) || !definitions_file || !data_file || !archives)
            return VESK_E_INVALID_PARAMETER;
        return run_export(files, types_or_defaults(date_type, text_type, integer_type), archives,
                          options);
    });
}

int16_t DDLGen(const sql_files* files, int16_t drop, const char* date_type, const char* text_type,
               const char* integer_type)
{
    return entry_frame([&]() -> result {
        if (!is_complete(files))
            return VESK_E_INVALID_PARAMETER;
        sql::write_definitions(*files, drop, types_or_defaults(date_type, text_type, integer_type));
        return VESK_OK;
    });
}

int16_t FilesOpen(const sql_files* files)
{
    return entry_frame([&]() -> result {
        if (!is_complete(files))
            return VESK_E_INVALID_PARAMETER;
        front_end_files.value.reset();
        front_end_files.value =
            std::make_shared<sql::export_files>(*files, output_stream::mode::truncate);
        return VESK_OK;
    });
}

int16_t LogDataAdd(const sql_files* files, const char* archive)
{
    return entry_frame([&]() -> result {
        const auto out = front_end_files.value;
        if (!is_complete(files) || !archive || !out ||
            (files->delete_first && !out->takes_deletions()))
            return VESK_E_INVALID_PARAMETER;
        return sql::export_archive(sql_files(*files), *out, archive);
    });
}

int16_t FilesDelete(const sql_files* files)
{
    return entry_frame([&]() -> result {
        if (!files)
            return VESK_E_INVALID_PARAMETER;
        front_end_files.value.reset();
        sql::remove_export_files(*files);
        return VESK_OK;
    });
}
