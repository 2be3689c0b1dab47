// Replacing the description of a revision, or of the workfile.
#include "engine/commands/change/change_steps.h"
#include "engine/commands/checkin/description.h"
#include "engine/commands/checkin/spent_files.h"
#include "engine/commands/rights.h"
#include "engine/framework/files/checked.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_not_allowed{604, "Modify %s description not allowed by \"%s\"\n"};
constexpr message msg_change{605, "change"};
constexpr message msg_workfile{606, "workfile"};
constexpr message msg_nothing_to_modify{607, "%s: archive \"%s\" has no revisions to modify.\n"};
constexpr message msg_revision_header{608, "%s Rev %s"};
constexpr message msg_workfile_header{609, "Workfile %s"};
constexpr message msg_compose{610, "Compose new description."};

// A label that selects comes first, then the group, then the revision.
outcome<rev_node*> described_revision(arc_context& archive, const arc_change_req& request)
{
    if (label_may_select(request))
        return revision_or_warning(archive, *request.version, spec_kind::version);
    if (request.group)
        return revision_or_warning(archive, *request.group, spec_kind::group);
    if (request.revision && !request.revision->empty())
        return revision_or_warning(archive, *request.revision, spec_kind::any);
    return revision_or_warning(archive, settings.defVers, spec_kind::version);
}

// Of a revision, or for null of the workfile. A section without a description keeps having none.
void change_description(arc_context& archive, rev_node* revision, const std::string& source,
                        bool report)
{
    const char wanted = revision ? tag::change_description : tag::workfile_description;
    const auto old =
        log_find_tag(revision ? archive.records_of(*revision) : archive.header_records(), wanted);
    if (!old)
        return;

    const description written =
        get_description({.kind = revision ? description_kind::change : description_kind::workfile,
                         .source = source,
                         .header = revision ? format_text(msg_revision_header, archive.workfile,
                                                          rev_to_string(revision->number))
                                            : format_text(msg_workfile_header, archive.workfile),
                         .prompt = msg_compose,
                         .workfile = archive.workfile,
                         .archive = archive.path,
                         .existing = read_range(old->body.range())});
    log_modify_block(archive, revision, [&](const stored_record& record, xio_handle output) {
        if (record.start == old->start)
            log_write_record(output, {wanted, written.text});
        return record.tag == wanted ? record_edit::replace : record_edit::keep;
    });
    delete_after_commit(archive, written.spent_file);

    if (report)
        Report(standard_stream::output, msg_modified, host_path(archive.path));
    record_change(archive, (revision ? " -m" : " -t") + source,
                  revision ? VESK_CHANGE_REVISION_DESCRIPTION : VESK_CHANGE_WORKFILE_DESCRIPTION);
}

} // namespace

result change_revision_description(arc_context& archive, const arc_change_req& request, bool report)
{
    if (!archive.has_revisions())
        return refuse(gen_err::access_violation, msg_nothing_to_modify, host_path(archive.path));
    const auto node = described_revision(archive, request);
    if (!node)
        return node.error();
    if (!user_may(archive, privilege::modify_change_description, (*node)->number))
        return refuse_access(archive.path, msg_not_allowed, msg_change);
    change_description(archive, *node, *request.change_desc, report);
    return VESK_OK;
}

result change_workfile_description(arc_context& archive, const std::string& source, bool report)
{
    if (!user_may(archive, privilege::modify_workfile_description))
        return refuse_access(archive.path, msg_not_allowed, msg_workfile);
    change_description(archive, nullptr, source, report);
    return VESK_OK;
}

} // namespace vesk
