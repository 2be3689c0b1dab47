/*
 * Builds the revision that a check-in is to store, up to its expanded text in a temporary file.
 * With a parent, the workfile is first compared with it, and an unchanged one may be refused
 * before a description is asked for. The workfile is closed wherever somebody may be asked
 * something, and the host's turns are counted, because it may be edited in the meantime. The text
 * is copied last, from the handle used for the comparison if that is still good, otherwise from
 * the file opened again.
 */
#include "engine/archive/text/keywords.h"
#include "engine/archive/text/text_compare.h"
#include "engine/commands/checkin/new_revision.h"
#include "engine/commands/checkin/put_checks.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/messages.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_initial_revision{1, "Initial revision."};
constexpr message msg_enter_description{2, "Enter description of changes."};
constexpr message msg_no_change{25, "No change."};
constexpr message msg_new_revision{26, "New rev %s, previous rev %s\n"};
constexpr message msg_first_revision{27, "First revision, %s.\n"};

constexpr std::size_t longest_header_line = 199;

file_snapshot snapshot_of_workfile(std::string_view path, const block_file& file)
{
    // Taken through the open file, so the snapshot belongs to the text that was read and not to a
    // later one under the same path.
    auto snapshot = take_snapshot(path, file.get());
    if (!snapshot)
        fail(gen_err::cant_read, work_label, host_path(path));
    return std::move(*snapshot);
}

// The workfile as it was compared, when it does not differ from its parent.
std::optional<file_snapshot> unchanged_test(const arc_context& archive, const put_request& request,
                                            const new_revision& revision,
                                            const block_file& workfile)
{
    // Needs parent_text to be set, which prepare_revision does before it compares.
    if (!same_text(revision.parent_text->range, whole_file(workfile.get()),
                   {archive.record_length, revision.column_mask, request.ignore_white}))
        return std::nullopt;
    return snapshot_of_workfile(request.workfile, workfile);
}

// The workfile, open since it was compared with its parent.
struct compared_workfile {
    block_file file;
    // The state of the workfile when it equals its parent, and empty when it differs.
    std::optional<file_snapshot> unchanged;
    std::uint64_t turns; // the host's, before it was opened

    bool host_had_turn() const { return host_turns() != turns; }
};

compared_workfile compare_workfile(const arc_context& archive, const put_request& request,
                                   const new_revision& revision)
{
    // Noted before the workfile is opened, so that a turn the host gets during the comparison
    // counts as well.
    compared_workfile compared{.turns = host_turns()};
    compared.file = open_checked(work_label, request.workfile);
    compared.unchanged = unchanged_test(archive, request, revision, compared.file);
    return compared;
}

// Whoever is asked whether an unchanged workfile is to be stored all the same may edit it
// meanwhile, and must be free to save it. What is stored then is the workfile as it was left,
// compared afresh.
bool agrees_to_store_unchanged(const arc_context& archive, const put_request& request,
                               const new_revision& revision, compared_workfile& compared)
{
    // The callback closes the workfile before the question. A file that is still open afterwards
    // therefore means that it was not released, and the first comparison stands.
    if (!stores_unchanged(request, [&] { compared.file = {}; }))
        return false;
    // The new comparison may find a difference. `unchanged` is then empty, and prepare_revision
    // goes on as for a changed workfile, without the "No change." fallback.
    if (!compared.file.is_open())
        compared = compare_workfile(archive, request, revision);
    return true;
}

bool is_given(const put_request& request)
{
    // A description that is present but empty does not count as given, although it is still passed
    // on as a source when there is no fallback.
    return request.description && !request.description->empty();
}

// `fallback` stands in for a description that was not given, unless it is empty; then somebody may
// be asked for it.
bool may_ask_for_description(const put_request& request, std::string_view fallback)
{
    return !is_given(request) && fallback.empty();
}

description describe(const arc_context& archive, const put_request& request,
                     std::string_view fallback)
{
    const bool given = is_given(request);
    // Fails before get_description is reached. This also covers an empty source, which would
    // otherwise read redirected input.
    if (may_ask_for_description(request, fallback) && request.no_prompt)
        fail(gen_err::input_required, host_path(request.workfile));

    const std::string header =
        format_text("%s -> %s", host_path(request.workfile), host_path(archive.path));
    return get_description(
        {.source = given || fallback.empty() ? request.description : std::string(fallback),
         .header = std::string(text_cut(header, longest_header_line)),
         .prompt = msg_enter_description,
         .workfile = request.workfile,
         .archive = archive.path,
         .print_header = quiet != 0});
}

kw_info keywords_of(const arc_context& archive, const new_revision& revision)
{
    // Reads the snapshot's path and both times from the revision, so copy_in_text must have filled
    // these in first.
    return {.archive = path_with_separators(host_path(archive.path), settings.pathSep),
            .workfile = std::string(path_base(revision.workfile.path)),
            .revision = rev_to_string(revision.place.number),
            .author = std::string(current_user()),
            .checkin_time = revision.checkin_time,
            .workfile_time = revision.workfile_time,
            .comment_prefix = archive.comment_prefix.value_or(""),
            .newline = std::string(archive.newline_or_default()),
            .column_mask = revision.column_mask,
            .record_length = archive.record_length};
}

// The workfile is opened afresh where it may have been edited while the host was being asked.
void copy_in_text(const arc_context& archive, std::string_view path, new_revision& revision,
                  block_file workfile)
{
    if (!workfile.is_open())
        workfile = open_checked(work_label, path);
    // The snapshot and the expansion below use the same handle, and the file's own time is taken
    // from that snapshot.
    revision.workfile = snapshot_of_workfile(path, workfile);
    revision.workfile_time = date_from_time(revision.workfile.status.modified);
    revision.checkin_time = date_now();

    // The expansion takes the description as a range of a file, so the text goes to a temporary
    // one. It has to stay open until key_expand_file is done.
    const block_file description = vcs_make_temp_file("__mesg1_._v_");
    write_checked(description.get(), revision.described.text);
    kw_info keywords = keywords_of(archive, revision);
    keywords.description = whole_file(description.get());

    revision.text = vcs_make_temp_file("__etxt__._v_");
    const bool expanded = key_expand_file(workfile.get(), revision.text.get(), keywords,
                                          {.expand = !archive.has(arc_flag::no_expand_keywords)});
    // A column mask marks the text as altered even when no keyword was expanded, and
    // refreshed_workfile then writes the workfile anew.
    revision.altered = expanded || !revision.column_mask.empty();
    // With this setting a workfile whose keywords were expanded carries the check-in time in place
    // of its own.
    if (expanded && settings.touch)
        revision.workfile_time = revision.checkin_time;
}

} // namespace

new_revision prepare_revision(const arc_context& archive, const put_request& request,
                              const revision_place& place, std::string column_mask)
{
    new_revision revision{
        .place = place, .column_mask = std::move(column_mask), .attribute = request.attribute};
    const std::string number = rev_to_string(place.number);
    block_file workfile;
    // Without a parent there is nothing to compare. The handle stays closed, and copy_in_text
    // opens the workfile after the description has been collected.
    if (!place.parent) {
        revision.described = describe(archive, request, msg_initial_revision);
        Report(standard_stream::output, msg_first_revision, number);
    } else {
        revision.parent_text = regen_text(archive, *place.parent);
        compared_workfile compared = compare_workfile(archive, request, revision);
        if (compared.unchanged &&
            !agrees_to_store_unchanged(archive, request, revision, compared)) {
            // The caller has to look at this flag before it uses the description or the text,
            // which are still empty.
            revision.refused = true;
            revision.workfile = *compared.unchanged;
            return revision;
        }
        Report(standard_stream::output, msg_new_revision, number,
               rev_to_string(place.parent->number));
        // Storing an unchanged workfile was agreed to above, so it is described as "No change."
        // unless the request gives a text. A changed one has no fallback and may lead to a
        // question.
        const std::string_view fallback = compared.unchanged ? msg_no_change.text() : "";
        // Whoever is asked may edit the workfile meanwhile, and must be free to save it.
        if (may_ask_for_description(request, fallback))
            compared.file = {};
        revision.described = describe(archive, request, fallback);
        // The handle is kept only if the host had no turn since it was opened. If it had one, or
        // the file was closed above, copy_in_text opens the workfile again and stores what it
        // holds by then.
        if (!compared.host_had_turn())
            workfile = std::move(compared.file);
    }
    copy_in_text(archive, request.workfile, revision, std::move(workfile));
    return revision;
}

} // namespace vesk
