/*
 * Creates archives that hold a header and no revisions, either on request or because a check-in
 * found none. Both ways start in permitted_paths, which completes the names and checks the rights,
 * and both write the contents through create_archive_file. create_archive then commits and
 * announces the result. put_into_new_archive chooses between two orders: where a host or trigger
 * may look for the archive, create_then_put commits it empty first and takes it back if the
 * check-in fails; otherwise creation and check-in are handed over together.
 */
#include "engine/commands/checkin/create_archive.h"

#include "engine/archive/format/log_writer.h"
#include "engine/archive/open_archive.h"
#include "engine/commands/checkin/description.h"
#include "engine/commands/checkin/spent_files.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/journal/journal.h"
#include "engine/commands/rights.h"
#include "engine/framework/benchmark.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/naming/naming.h"
#include "engine/framework/triggers.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_created{8, "Created archive \"%s\".\n"};
constexpr message msg_enter_description{267, "Enter description of workfile."};
constexpr message msg_new_archive{274, "New archive %s"};
constexpr message msg_init_not_allowed{599, "InitArchive not allowed by \"%s\"\n"};
constexpr message msg_archive_exists{600, "Archive \"%s\" exists, operation aborted.\n"};
constexpr message msg_overwrite_prompt{601, "Archive \"%s\" exists.  Overwrite? (y/n) "};
constexpr message msg_creation_aborted{602, "archive creation aborted.\n"};
constexpr message msg_no_group_yet{877, "%s: cannot associate group name with empty archive\n"};
constexpr message msg_group_ignored{878, "Group name ignored.  %s continues.\n"};
// Asked through the same call as the (y/n) text above, so both must take the one archive path.
constexpr message msg_overwrite{965, "Archive \"%s\" exists.  Overwrite?"};

constexpr std::size_t longest_header_line = 129;

// How the journal and the host are told of a creation.
struct creation_cause {
    // The text that the journal records for the creation.
    std::string_view command;
    // A set of VESK_CHANGE_ bits, sent to the host in one notification.
    std::uint32_t changes;
};
constexpr creation_cause on_request{"vcs -i", VESK_CHANGE_CREATED};
constexpr creation_cause for_put{"put (created)", VESK_CHANGE_CREATED | VESK_CHANGE_REVISION_ADDED};

// The archive and its workfile, when the user may create it.
outcome<archive_names> permitted_paths(const creation_request& request)
{
    const auto pair =
        compute_files(request.names.archive, request.names.workfile, VESK_NAME_IS_WORKFILE);
    if (!pair)
        return failure{pair.error()};
    // No archive is passed, as these checks come before one is opened.
    if (!check_access(nullptr, current_user(), privilege::init_archive))
        return failure{refuse_access(pair->archive, msg_init_not_allowed)};
    // The extra right is needed only when the request brings its own access list. One that comes
    // from the settings is applied without it.
    if (request.access_list &&
        !check_access(nullptr, current_user(), privilege::change_access_list))
        return failure{refuse_access(pair->archive, msg_change_not_allowed, msg_access_list)};
    return archive_names{pair->archive, pair->workfile};
}

bool may_overwrite(std::string_view archive)
{
    // Tested before `affirmative`, so when both are set the existing archive is kept.
    if (negative) {
        errmsg(msg_archive_exists, host_path(archive));
        return false;
    }
    if (affirmative || ask({VESK_ASK_OVERWRITE_ARCHIVE, msg_overwrite, msg_overwrite_prompt},
                           host_path(path_full(archive))))
        return true;
    Report(standard_stream::error, msg_creation_aborted);
    return false;
}

arc_flags default_attributes(std::string_view workfile)
{
    // The attribute is optional, and an unset one equals neither true nor false. A file type that
    // is silent about `translate` therefore does not set no_translate; only an explicit false
    // does.
    const auto type_says = [&](file_attribute<bool> attribute, bool value) {
        return ftype_get_attr(workfile, attribute) == value;
    };
    // The flags worded with "no" pair with false, the others with true. A new rule needs the value
    // that makes its flag apply, not simply true.
    const std::pair<bool, arc_flags> rules[] = {
        {settings.checkLock, arc_flag::check_lock},
        {settings.wrtProtArchive, arc_flag::write_protect},
        {settings.exclusiveLock, arc_flag::exclusive_lock},
        {type_says(&filetype_attr::expand_keywords, false), arc_flag::no_expand_keywords},
        {type_says(&filetype_attr::translate, false), arc_flag::no_translate},
        {type_says(&filetype_attr::compress_delta, true), arc_flag::compress_delta},
        {type_says(&filetype_attr::compress_work_image, true), arc_flag::compress_work_image},
        {type_says(&filetype_attr::generate_delta, false), arc_flag::no_generate_delta},
    };
    arc_flags attributes = 0;
    for (const auto& [applies, flag] : rules)
        if (applies)
            attributes |= flag;
    return attributes;
}

std::vector<log_record> new_header(const creation_request& request, std::string_view workfile,
                                   std::string description)
{
    const auto of_type = [&](auto attribute) { return ftype_get_attr(workfile, attribute); };
    const std::string_view default_owner = settings.owner.empty() ? current_user() : settings.owner;
    // A list in the request wins even when it is empty, which is how a caller creates an archive
    // without the default list.
    const std::string access_list = request.access_list.value_or(settings.accessList);
    const std::string comment_prefix =
        request.comment_prefix.value_or(of_type(&filetype_attr::comment_prefix).value_or(""));

    // The count starts at zero because the header is written before any revision exists.
    std::vector<log_record> records{
        revision_count_record(0),
        string_record(tag::owner, request.owner ? *request.owner : default_owner)};
    if (!access_list.empty())
        records.push_back(string_record(tag::access_list, access_list));
    // Clearing touches only the defaults, and setting comes last, so a flag in both sets ends up
    // set. With defaults 0110, clear 0010 and set 0001, the result is 0101.
    records.push_back(word_record(
        tag::attributes, request.attr_set | (default_attributes(workfile) & ~request.attr_clear)));
    // An absent optional compares as less than any number, so this one test leaves out both a
    // missing length and a zero one, and the dereference has a value.
    if (const auto length = of_type(&filetype_attr::record_length); length > 0)
        records.push_back(word_record(tag::record_length, *length));
    if (const auto mask = of_type(&filetype_attr::column_mask))
        records.push_back(string_record(tag::column_mask, *mask));
    if (const auto renumbering = of_type(&filetype_attr::renumber))
        records.push_back(renumber_record(*renumbering));
    // Written even when empty, unlike the access list above.
    records.push_back(string_record(tag::comment_prefix, comment_prefix));
    // Recorded only when it differs from the default, so an archive without this record stands for
    // the default newline.
    if (const auto newline = of_type(&filetype_attr::newline);
        newline && newline != default_newline)
        records.push_back(string_record(tag::newline, *newline));
    records.push_back(string_record(tag::workfile, path_base(workfile)));
    records.push_back({tag::workfile_description, std::move(description)});
    records.push_back(long_record(tag::created, date_now()));
    return records;
}

void create_archive_file(arc_context& archive, const creation_request& request,
                         std::string_view workfile)
{
    bench_mark_setup();
    yield_to_host();
    const std::string header = format_text(msg_new_archive, host_path(archive.path));
    // The description is obtained before the first section is written, because the header contains
    // it.
    description described =
        get_description({.kind = description_kind::workfile,
                         .source = request.description,
                         .header = std::string(text_cut(header, longest_header_line)),
                         .prompt = msg_enter_description,
                         .workfile = workfile,
                         .archive = archive.path,
                         .require_input = request.require_input});
    // The message file is given up only after the commit, so a creation that fails before then
    // leaves the user's text in place.
    delete_after_commit(archive, described.spent_file);

    // The format section comes first in the archive, so these two calls must keep their order.
    log_write_format_section(archive.handle);
    log_write_header_section(archive.handle,
                             new_header(request, workfile, std::move(described.text)));
}

void announce(const std::string& archive, std::string_view workfile, const creation_cause& cause)
{
    Report(standard_stream::output, msg_created, host_path(archive));
    write_journal(archive, cause.command);
    // The last argument is the user's lock count, and an archive just created has no locks.
    notify_archive_changed(archive, workfile, cause.changes, 0);
}

// Takes back an automatic creation, unless somebody has checked something in since.
void put_undo_autocreate(const std::string& path)
{
    // The test for revisions and the deletion run as one piece, with the archive open for
    // rewriting, so the host gets no turn between them.
    without_yielding([&] {
        open_archive archive(path, archive_mode::rewrite, read_scope::header);
        if (!archive.context().has_revisions())
            vcs_force_delete(path);
    });
}

// For a host or a trigger that expects to find the archive while the check-in is under way.
result create_then_put(const creation_request& request, const archive_names& paths,
                       archive_work put)
{
    // The archive may have appeared since the check-in missed it. This mode accepts either case,
    // and mode() tells below which one it was.
    open_archive archive(paths.archive, archive_mode::update_or_create, read_scope::header);
    const std::string& path = archive.context().path;
    // Runs on each way out, exceptions included, until it is dismissed. It is declared after
    // `archive`, so it is destroyed first and can still use the archive and its path. The test of
    // committed() keeps it from deleting an archive that somebody else made.
    scope_exit undo([&] {
        if (archive.committed())
            attempt([&] { put_undo_autocreate(path); });
    });
    if (archive.mode() == archive_mode::create) {
        create_archive_file(archive.context(), request, paths.workfile);
        // Committed before the check-in starts, so that the host or trigger finds a file. `refuse`
        // keeps a file that turned up under this name in the meantime.
        archive.commit(platform::if_exists::refuse);
        announce(path, paths.workfile, for_put);
    } else {
        // Closed here because with_named_archive below opens the same archive by name.
        archive.close();
    }

    const result code = with_named_archive(paths, {archive_intent::change}, put).code;
    // Any other code leaves the undo armed, and the empty archive is taken back on return.
    if (code == VESK_OK)
        undo.dismiss();
    return code;
}

} // namespace

result create_archive(const creation_request& request)
{
    const auto paths = permitted_paths(request);
    if (!paths)
        return err_result_code(paths.error());
    // The answer is used three times: to rule out names that are not files, to ask for consent,
    // and to choose how the commit treats an existing file.
    const bool exists = name_is_taken(paths->archive);
    // A pipe or a device would take the archive's bytes, and keep none of them.
    if (exists && !file_exists(paths->archive))
        fail(gen_err::cant_create, log_label, host_path(paths->archive));
    if (exists && !may_overwrite(paths->archive))
        return VESK_E_ALREADY_EXISTS;
    if (request.names_group) {
        errmsg(msg_no_group_yet, prog);
        errmsg(msg_group_ignored, prog);
    }

    open_archive archive(paths->archive, archive_mode::create, read_scope::header);
    create_archive_file(archive.context(), request, paths->workfile);
    // Replacing is allowed only when the file was seen above and its loss agreed to. A file
    // created since that look makes the commit refuse instead of overwriting it unasked.
    archive.commit(exists ? platform::if_exists::replace : platform::if_exists::refuse);
    // Comes after the commit, so the journal and the host hear only of an archive that is in
    // place.
    announce(archive.context().path, paths->workfile, on_request);
    event_run_queued();
    return VESK_OK;
}

result create_archives(const creation_request& request)
{
    if (request.names.archive.empty() && request.names.workfile.empty())
        return VESK_E_INVALID_PARAMETER;
    const auto list = list_archives(request.names, {.workfile_wildcard = without_directory::warn});
    // Each name gets its own copy of the request, so all the archives share the same options and
    // description source.
    const result code = for_each_name(list, [&](const archive_names& names) {
        creation_request one = request;
        one.names = names;
        return name_outcome{create_archive(one)};
    });
    // Deleting waits for the whole list, since every archive takes its description from the same
    // source. A failure, or a list that matched nothing, keeps the file.
    if (code == VESK_OK && !list.empty())
        delete_named_message_file(request.description);
    return code;
}

result put_into_new_archive(const creation_request& request, archive_work put)
{
    const auto paths = permitted_paths(request);
    if (!paths)
        return err_result_code(paths.error());
    // Either of these may look for the archive during the check-in, so it has to exist on disk
    // before `put` runs.
    if (callback_registered(VESK_CB_ARCHIVE_CHANGED) || event_has_trigger(event::pre_put))
        return create_then_put(request, *paths, put);

    // Nobody is waiting to see the empty archive here, so there is no separate commit, and
    // put_undo_autocreate plays no part.
    const auto create = [&](arc_context& archive) {
        create_archive_file(archive, request, paths->workfile);
        announce(archive.path, paths->workfile, for_put);
        return VESK_OK;
    };
    return with_created_archive(*paths, create, put).code;
}

} // namespace vesk
