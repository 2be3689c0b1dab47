// From the host's handle or names to the archives of a check-in.
#include "engine/commands/checkin/create_archive.h"
#include "engine/commands/checkin/description.h"
#include "engine/commands/checkin/put.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/commands/rights.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_no_archive{911,
                                 "%s: cannot find archive for workfile \"%s\", put aborted.\n"};

// The revision argument decides how much of the archive has to be read when it is opened.
archive_use use_for(const put_order& order)
{
    return {archive_intent::change, rev_read_depth(order.revision), VESK_NAME_WORKFILE_EXISTS};
}

// Works on a copy of the request, because one order may serve many archives and each fills in its
// own workfile and revision.
result put_into(arc_context& archive, const put_order& order)
{
    put_request request = order.request;
    if (request.workfile.empty())
        request.workfile = archive.workfile_path;
    request.revision = order.revision ? order.revision : "";
    if (archive.has_revisions()) {
        // An archive without revisions keeps the argument as it was typed. Otherwise it is split
        // into a kind and a text, and the default must be noted first: the text may come out empty
        // although an argument was given.
        const rev_argument revision = rev_arg_kind(order.revision);
        request.revision_is_default = request.revision.empty();
        request.revision = revision.text_or_empty();
        request.kind = revision.kind;
    }
    return vcs_put(archive, request);
}

result put_autocreate_archive(const archive_names& names, const put_order& order, archive_work put)
{
    if (!settings.autoCreate)
        return refuse(VESK_E_ARCHIVE_NOT_FOUND, msg_no_archive,
                      platform::host_path(names.archive.empty() ? names.workfile : names.archive));
    return put_into_new_archive({.names = names,
                                 .description = order.archive_description,
                                 .access_list = order.access_list,
                                 .require_input = order.request.no_prompt},
                                put);
}

} // namespace

result put_by_handle(ARCHIVEHANDLE handle, const put_order& order)
{
    return with_handle(handle, use_for(order),
                       [&](arc_context& archive) { return put_into(archive, order); });
}

// Each name is first tried as an existing archive, and only if none is found is one created, with
// the same put run on it.
result put_by_name(const archive_names& names, const put_order& order)
{
    const auto put = [&](arc_context& archive) { return put_into(archive, order); };
    const auto list =
        list_archives(names, {.unmatched = no_match::fail, .workfile = beside_wildcard::refused});
    bool created = false;
    const result code = for_each_name(list, [&](const archive_names& one) -> name_outcome {
        const archive_visit visit = with_named_archive(one, use_for(order), put);
        if (visit.code == VESK_E_WORK_NOT_FOUND)
            return {visit.code, visit.opened || one.workfile.empty()};
        // Only a failure to open may lead to a new archive. The same code from an archive that was
        // opened comes from the put itself and is passed on.
        if (visit.code != VESK_E_ARCHIVE_NOT_FOUND || visit.opened)
            return {visit.code};
        created = true;
        return {put_autocreate_archive(one, order, put)};
    });
    if (code != VESK_OK)
        return code;

    // One message file can serve all the archives of the list, so it must last until the loop is
    // over. After an error it is kept, and the archive's description file goes only if an archive
    // was created.
    delete_named_message_file(order.request.description);
    if (created)
        delete_named_message_file(order.archive_description);
    return VESK_OK;
}

} // namespace vesk
