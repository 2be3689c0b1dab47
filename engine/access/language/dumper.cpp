#include "engine/access/language/dumper.h"

#include "engine/access/db_file.h"
#include "engine/access/decision.h"
#include "engine/access/language/source.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/errors.h"
#include "engine/framework/streams.h"
#include "engine/services/dates/time_format.h"
#include "engine/services/files/file_replacement.h"
#include "engine/services/files/file_system.h"
#include "platform/paths.h"
#include "veskapi.h"

#include <algorithm>

namespace vesk {
namespace {

using enum db_type;

constexpr message msg_unknown_type{488, "%s: unknown record type: %c\n"};

constexpr std::string_view next_component = " \\\n\t";

std::string validity_text(const validity& window)
{
    return (window.start == 0 ? "" : date_text_locale(window.start)) + '*' +
           (window.end == end_of_time ? "" : date_text_locale(window.end));
}

std::string raw_line(const db_rec& record)
{
    const auto type = static_cast<int>(record.type);
    std::string line =
        printf_text("%s%02X (%s)", type % 0x10 != 0 && record.type != encrypt_key ? "  " : "", type,
                    db_type_name(record.type));
    switch (record.type) {
    case encrypt_key:
        for (const char byte : record.name)
            line += printf_text(" %02X", static_cast<unsigned char>(byte));
        return line + '\n';
    case privilege_mask:
        for (std::size_t id = 0; id < base_privilege_count; ++id)
            line += printf_text(" %02X", record.mask[id]);
        return line + '\n';
    case base_privilege:
        return line + printf_text(" %d: %s\n", record.id, record.name);
    case user_expdate:
        return line + printf_text(" %s\n", validity_text(record.window));
    case user_password:
        return "";
    case reserved:
        return printf_text("%02X (Unknown record type)\n", type);
    default:
        return line + printf_text(" \"%s\"\n", record.name);
    }
}

// SUPERUSER implies the rest of a privilege, except to a group or a user who gives it up again.
bool superuser_says_all(db_records database, const std::string& privilege)
{
    return std::none_of(database.begin(), database.end(), [&](const db_rec& record) {
        return (record.type == group_privilege && record.name == privilege) ||
               (record.type == user_privilege && same_word(record.name, "NOSUPERUSER"));
    });
}

std::string components_text(db_records database, const std::string& name, const base_flags& mask)
{
    const bool alone = mask[superuser_id] && superuser_says_all(database, name);
    std::string text;
    for (std::size_t id = alone ? superuser_id : 0; id < base_privilege_count; ++id)
        if (mask[id])
            text.append(next_component).append(base_priv_name(id));
    return text;
}

std::string privilege_text(db_records database, db_records definition)
{
    std::string text = "\nPRIVILEGE " + name_text(definition.front()) + ':';
    bool has_groups = false;
    for (const db_rec& record : definition) {
        text += components_text(database, definition.front().name, record.mask);
        if (const auto named = gui_priv_lookup(record.name);
            named && record.type == privilege_gui_privilege)
            text.append(next_component).append(gui_priv_name(named->id));
        else if (record.type == privilege_promo_group)
            text.append(std::exchange(has_groups, true) ? "" : ":")
                .append(next_component)
                .append('\t' + name_text(record));
    }
    return text;
}

bool is_held_privilege(const db_rec& record)
{
    return record.type == user_privilege || record.type == user_gui_privilege ||
           record.type == group_privilege || record.type == group_gui_privilege;
}

bool is_defined_in(db_records records, const std::string& privilege)
{
    return restriction_named(privilege) || base_priv_lookup(privilege) ||
           !db_find_definition(records, privilege_name, privilege, letter_case::exact).empty();
}

// A holder without a list would get every privilege, so one that has none says so.
std::string holder_text(db_records database, db_records holder, bool ends_the_text)
{
    std::vector<std::string> held;
    std::string behind_list;
    for (const db_rec& record : holder) {
        if (is_held_privilege(record) && is_defined_in(database, record.name))
            held.push_back(name_text(record));
        else if (record.type == user_expdate)
            behind_list += " -d " + validity_text(record.window);
        else if (record.type == group_user || record.type == group_group)
            behind_list += (behind_list.empty() ? ": " : " ") + name_text(record);
        else if (record.type == reserved)
            vcs_abort(VESK_E_INTERNAL, msg_unknown_type, prog, record.type);
    }
    return printf_text("\n%s %s (%s%s)%s", holder.front().type == user_name ? "USER" : "GROUP",
                       name_text(holder.front()), held.empty() ? "NOUNLIMITED" : join(held, ", "),
                       ends_the_text && behind_list.empty() ? " " : "", behind_list);
}

bool uses_privileges_ahead(db_records database)
{
    for (std::size_t index = 0; index < database.size(); ++index)
        if (is_held_privilege(database[index]) &&
            !is_defined_in(database.first(index), database[index].name))
            return true;
    return false;
}

// In the order of the file, except that the compiler must meet a privilege before its holders.
std::string language_text(db_records database)
{
    std::vector<db_records> definitions;
    for (std::size_t index = 0; index < database.size(); ++index)
        if (const db_type type = database[index].type;
            type == privilege_name || type == user_name || type == group_name)
            definitions.push_back(db_definition_at(database, index));
    const auto is_privilege = [](db_records each) { return each.front().type == privilege_name; };
    if (uses_privileges_ahead(database))
        std::stable_partition(definitions.begin(), definitions.end(), is_privilege);

    std::string text;
    for (const db_records& each : definitions)
        text += is_privilege(each) ? privilege_text(database, each)
                                   : holder_text(database, each, &each == &definitions.back());
    return text;
}

result write_output(std::string_view path, std::string_view text)
{
    if (path.empty())
        return stream_write(standard_stream::output, text) && stream_flush(standard_stream::output)
                   ? VESK_OK
                   : VESK_E_WRITE_FAILED;
    // Neither a read-only file nor a folder is an output that can be opened.
    file_replacement output(path, {.keep_mode = true});
    if (!output || file_is_dir(path) || (name_is_taken(path) && !file_is_writable(path)))
        vcs_abort(VESK_E_FILE_NOT_FOUND, msg_cannot_write_file, prog, platform::host_path(path));
    return xio_write(output.file(), text) && output.commit() ? VESK_OK : VESK_E_WRITE_FAILED;
}

} // namespace

result read_db(std::string_view database, std::string_view output, const dump_options& options)
{
    if (!options.forced && !may_view_database())
        return VESK_E_ACCESS_VIOLATION;
    if (!output.empty() && are_one_file(output, database))
        return VESK_E_INVALID_PARAMETER;
    const auto records = db_read_guarded(database);
    if (!records)
        fail(gen_err::cant_open, msg_database_label, platform::host_path(database),
             msg_for_reading);

    std::string text = options.raw ? "" : language_text(*records);
    if (options.raw)
        for (const db_rec& record : *records)
            text += raw_line(record);
    return write_output(output, text + '\n');
}

} // namespace vesk
