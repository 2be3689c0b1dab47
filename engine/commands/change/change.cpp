#include "engine/commands/change/change.h"

#include "engine/commands/change/change_steps.h"
#include "engine/commands/journal/journal.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/text/name_list.h"
#include "engine/framework/triggers.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_no_options{612, "%s: no options specified for archive \"%s\".\n"};
constexpr message msg_no_revisions{742, "%s: archive \"%s\" has no revisions.\n"};
constexpr message msg_group_with_revision{871,
                                          "%s: only group name allowed after -G during lock.\n"};

// One change of the header, from the checks to the journal.
class header_change {
public:
    header_change(arc_context& archive, const arc_change_req& request, bool changes_label)
        : archive_(archive), request_(request), changes_label_(changes_label)
    {}

    result run()
    {
        if (request_.lock && request_.group && request_.group_rev)
            vcs_abort(gen_err::invalid_parameter, msg_group_with_revision, prog);
        const auto values = plan_values(archive_, request_);
        if (!values)
            return values.error();
        if (!archive_.has_revisions() &&
            (request_.lock || request_.unlock || request_.version || request_.group))
            return refuse(gen_err::archive_empty, msg_no_revisions, host_path(archive_.path));
        if (const result refusal = plan_locks())
            return refusal;
        if (const result refusal = plan_names())
            return refusal;
        if (const result refusal = write_header(*values))
            return refusal;

        if (changes_label_ || request_.group || changes_values(request_))
            Report(standard_stream::output, msg_modified, host_path(archive_.path));
        record_single_changes();
        record_combined_changes();
        return VESK_OK;
    }

private:
    result plan_locks()
    {
        if (const result refusal = request_.unlock ? unlock_request(archive_, request_) : VESK_OK)
            return refusal;
        if (!request_.lock)
            return VESK_OK;
        const auto group = prepare_lock(archive_, request_);
        if (group)
            lock_group_ = *group;
        return group.error();
    }

    result plan_names()
    {
        const auto add = [&](const outcome<name_change>& planned) {
            if (planned)
                names_.push_back(*planned);
            return planned.error();
        };
        if (const result refusal = changes_label_ ? add(plan_label(archive_, request_)) : VESK_OK)
            return refusal;
        return request_.group && !request_.lock ? add(plan_group(archive_, request_)) : VESK_OK;
    }

    void raise_label_event(const name_change& label) const
    {
        event_raise(event::pre_version_label, {.archive = archive_.path,
                                               .workfile = archive_.workfile,
                                               .user = std::string(current_user()),
                                               .revision = rev_to_string(label.revision),
                                               .version = label.name,
                                               .group = request_.group.value_or("")});
    }

    result write_header(const value_changes& values)
    {
        header_records records = log_rewrite_header(archive_);
        for (const log_record& record : values.in_place)
            if (!header_replace(records, record))
                records.push_back(record);
        for (const char removed : values.removed)
            header_remove(records, removed);
        for (const name_change& change : names_) {
            if (change.tag == tag::version && change.what == name_change::action::assign)
                raise_label_event(change);
            apply_name_change(records, change);
        }
        if (const result refusal =
                request_.lock ? take_lock(archive_, request_, lock_group_, records) : VESK_OK)
            return refusal;
        records.insert(records.end(), values.appended.begin(), values.appended.end());
        log_write_header(archive_, records);
        return VESK_OK;
    }

    // Each of these has a journal line of its own. A lock comes behind an unlock, so that a listing
    // of the journal finds it still held.
    void record_single_changes() const
    {
        if (request_.unlock)
            record_unlock(archive_, request_);
        if (request_.lock)
            record_change(archive_, " -l" + rev_to_string(archive_.locks.back().revision),
                          VESK_CHANGE_LOCKED);
        if (request_.access_list)
            record_change(archive_, " -a" + *request_.access_list, VESK_CHANGE_ACCESS_LIST);
        if (request_.owner)
            record_change(archive_, " -o" + *request_.owner, VESK_CHANGE_OWNER);
        if (request_.comment_prefix)
            record_change(archive_, " -ec" + *request_.comment_prefix, VESK_CHANGE_COMMENT_PREFIX);
    }

    void record_combined_changes() const
    {
        std::string options = attr_journal_items(request_.attr_set, request_.attr_clear);
        std::uint32_t changes = 0;
        for (const name_change& change : names_) {
            options += journal_item(change);
            changes |= change_kind(change);
        }
        if (request_.workfile_name) {
            archive_.workfile = *request_.workfile_name;
            options += " -w" + archive_.workfile;
            changes |= VESK_CHANGE_WORKFILE_RENAMED;
        }
        if (!options.empty())
            record_change(archive_, options, changes);
    }

    arc_context& archive_;
    const arc_change_req& request_;
    const bool changes_label_;
    std::string lock_group_;
    std::vector<name_change> names_;
};

} // namespace

int locks_still_held(const arc_context& archive)
{
    return static_cast<int>(
        std::count_if(archive.locks.begin(), archive.locks.end(), [](const lock_rec& lock) {
            return !lock.dropped && same_user(lock.user, current_user());
        }));
}

void record_change(const arc_context& archive, std::string_view options, std::uint32_t changes)
{
    write_journal(archive.path, "vcs", options);
    notify_archive_changed(archive.path, archive.workfile, changes, locks_still_held(archive));
}

bool label_may_select(const arc_change_req& request)
{
    return request.version && !request.version_rev && !request.revision;
}

outcome<rev_node*> revision_or_warning(arc_context& archive, std::string_view text, spec_kind kind)
{
    const auto node = rev_lookup_node(archive, text, kind);
    if (!node)
        warn(node.error(), text, host_path(archive.path));
    return node;
}

result vcs_change_archive(arc_context& archive, const arc_change_req& request)
{
    const bool changes_description = request.change_desc || request.workfile_desc;
    const bool changes_more =
        changes_values(request) || request.lock || request.unlock || request.group;

    // A label that stands alone has nothing to select for, and is assigned to the newest revision.
    const bool changes_label =
        request.version && !(label_may_select(request) && (changes_description || changes_more));
    const bool changes_header = changes_label || changes_more;
    if (!changes_description && !changes_header)
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_no_options, prog, archive.path);

    result code = VESK_OK;
    if (request.change_desc)
        code = change_revision_description(archive, request,
                                           !changes_header && !request.workfile_desc);
    if (code == VESK_OK && request.workfile_desc)
        code = change_workfile_description(archive, *request.workfile_desc, !changes_header);
    if (code == VESK_OK && changes_header)
        code = header_change(archive, request, changes_label).run();
    return err_result_code(code);
}

result change_access_list(arc_context& archive, access_list_edit edit, std::string_view users)
{
    std::string list = archive.access_list.value_or("");
    if (!name_in_list(current_user(), list, user_name_case()) &&
        !check_access(nullptr, current_user(), privilege::superuser))
        return VESK_E_NOT_IN_LIST;

    if (edit == access_list_edit::remove_user)
        remove_from_list(users, list, user_name_case());
    else
        list = edit == access_list_edit::clear ? "" : users;
    return vcs_change_archive(
        archive, {.access_list = list, .replace_access_list = edit != access_list_edit::add});
}

} // namespace vesk
