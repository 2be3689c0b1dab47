// Locks, labels, groups and access lists, and the whole change command for front ends.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/options.h"
#include "engine/commands/change/change.h"
#include "engine/commands/checkin/create_archive.h"
#include "engine/commands/checkin/description.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/identity.h"

using namespace vesk;

static_assert(sizeof(VESK_RENUMBERING) == 12);
static_assert(sizeof(VESK_CHANGE_REQUEST) == 16 + 20 * sizeof(char*));

namespace {

// Revisions are read as far as the change turns out to need them.
constexpr archive_use for_change{archive_intent::change, read_scope::header};

result change_archives(ARCHIVEHANDLE handle, const char* archive, const arc_change_req& request)
{
    return for_each_archive(handle, text_or_empty(archive), for_change, {},
                            [&](arc_context& each) { return vcs_change_archive(each, request); });
}

// A label and a group are assigned with the same two answers, and a renaming needs no consent.
static_assert(int{VESK_VERSION_MOVE} == VESK_GROUP_MOVE &&
              int{VESK_VERSION_NO_MOVE} == VESK_GROUP_NO_MOVE);

result change_name(ARCHIVEHANDLE handle, const char* archive, const arc_change_req& request,
                   VESK_FLAGS options, bool removes)
{
    const bool renames = request.version_rename || request.group_rename;
    if ((removes && (renames || options & VESK_VERSION_MOVE)) ||
        (renames && options & VESK_VERSION_NO_MOVE))
        return VESK_E_INVALID_PARAMETER;
    const auto yes = switch_for_call(affirmative, options, VESK_VERSION_MOVE);
    const auto no = switch_for_call(negative, options, VESK_VERSION_NO_MOVE);
    return change_archives(handle, archive, request);
}

std::string with_floating_mark(const std::string& revision)
{
    return revision.ends_with(floating_mark) ? revision : revision + floating_mark;
}

std::optional<access_list_edit> access_list_edit_of(VESK_FLAGS options)
{
    // clang-format off
    switch (options & (VESK_LIST_ADD | VESK_LIST_REMOVE | VESK_LIST_REPLACE | VESK_LIST_CLEAR)) {
    case VESK_LIST_ADD: return access_list_edit::add;
    case VESK_LIST_REMOVE: return access_list_edit::remove_user;
    case VESK_LIST_REPLACE: return access_list_edit::replace;
    case VESK_LIST_CLEAR: return access_list_edit::clear;
    default: return std::nullopt;
    }
    // clang-format on
}

arc_change_req change_of(const VESK_CHANGE_REQUEST& given)
{
    const bool is_mark =
        given.unlock_kind >= VESK_MARK_VERSION && given.unlock_kind < VESK_MARK_ANY;
    arc_change_req request{.change_desc = optional_text(given.change_desc),
                           .workfile_desc = optional_text(given.workfile_desc),
                           .revision = optional_text(given.revision),
                           .lock = optional_text(given.lock),
                           .unlock = optional_text(given.unlock),
                           .unlock_kind =
                               is_mark ? static_cast<spec_kind>(given.unlock_kind) : spec_kind::any,
                           .unlock_user = optional_text(given.unlock_user),
                           .version = optional_text(given.version),
                           .version_rev = optional_text(given.version_rev),
                           .version_rename = given.version_rename != 0,
                           .group = optional_text(given.group),
                           .group_rev = optional_text(given.group_rev),
                           .group_rename = given.group_rename != 0,
                           .attr_set = given.attr_set,
                           .attr_clear = given.attr_clear,
                           .workfile_name = optional_text(given.workfile_name),
                           .comment_prefix = optional_text(given.comment_prefix),
                           .newline = optional_text(given.newline),
                           .owner = optional_text(given.owner),
                           .access_list = optional_text(given.access_list),
                           .column_mask = optional_text(given.column_mask),
                           .renumber = optional_text(given.renumber)};
    if (given.set_reclen)
        request.reclen = std::uint16_t{given.reclen};
    if (const VESK_RENUMBERING* rule = given.renumber_parsed)
        request.renumber_parsed = {rule->first_column, rule->last_column, rule->start, rule->step};
    return request;
}

creation_request creation_of(const arc_change_req& request, const archive_names& names)
{
    return {.names = names,
            .description = request.workfile_desc,
            .comment_prefix = request.comment_prefix,
            .access_list = request.access_list,
            .owner = request.owner,
            .attr_set = request.attr_set,
            .attr_clear = request.attr_clear,
            .names_group = request.group.has_value()};
}

result modify_archives(const char* name, const char* second_name, const VESK_CHANGE_REQUEST& given)
{
    const arc_change_req request = change_of(given);
    const auto list =
        list_archives({std::string(text_or_empty(name)),
                       request.workfile_name.value_or(std::string(text_or_empty(second_name)))},
                      {.unmatched = no_match::fail,
                       .workfile = beside_wildcard::kept,
                       .workfiles_in_archive_dirs = name && !*name});
    const auto create = [&](const archive_names& names) {
        return name_outcome{create_archive(creation_of(request, names))};
    };
    const auto change = [&](arc_context& archive) { return vcs_change_archive(archive, request); };
    const result code =
        given.create ? for_each_name(list, create) : for_each_archive(list, for_change, {}, change);

    if (code == VESK_OK && !given.create)
        delete_named_message_file(request.change_desc);
    return code;
}

} // namespace

int16_t VeskLockRevision(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                         const char* user)
{
    return VeskLockRevisionGroup(handle, archive, revision, user, nullptr, 0);
}

int16_t VeskLockRevisionGroup(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                              const char* user, const char* group, VESK_FLAGS options)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(revision), traced::text(user),
                                     traced::text(group),    traced::flags(options)};
    return api_frame("VeskLockRevisionGroup", arguments, [&]() -> result {
        if (options & VESK_LOCK_MULTILOCK && options & VESK_LOCK_NO_MULTILOCK)
            return VESK_E_INVALID_PARAMETER;
        set_query_answer(query::additional_lock,
                         answer_of(options, VESK_LOCK_MULTILOCK, VESK_LOCK_NO_MULTILOCK));
        set_query_answer(query::lock_makes_branch,
                         answer_of(options, VESK_LOCK_BRANCH, VESK_LOCK_NO_BRANCH));
        const acting_user acting(user);
        return change_archives(
            handle, archive,
            {.lock = rev_arg_kind(revision).text_or_empty(), .group = optional_text(group)});
    });
}

int16_t VeskUnLockRevision(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                           const char* user)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(revision), traced::text(user)};
    return api_frame("VeskUnLockRevision", arguments, [&] {
        const rev_argument wanted = rev_arg_kind(revision);
        const scoped_value yes(affirmative, 1);
        return change_archives(handle, archive,
                               {.unlock = wanted.text_or_empty(),
                                .unlock_kind = wanted.kind,
                                .unlock_user = optional_text(user)});
    });
}

int16_t VeskAssignVersion(ARCHIVEHANDLE handle, const char* archive, const char* version,
                          const char* revision, VESK_FLAGS options)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(version), traced::text(revision),
                                     traced::flags(options)};
    return api_frame("VeskAssignVersion", arguments, [&]() -> result {
        const bool removes = options & VESK_VERSION_DELETE;
        if (removes && options & VESK_VERSION_RESERVED)
            return VESK_E_INVALID_PARAMETER;
        arc_change_req request{.version = optional_text(version),
                               .version_rev = rev_arg_kind(revision).text,
                               .version_rename = (options & VESK_VERSION_RENAME) != 0};
        if (removes)
            request.version_rev = delete_word;
        else if (options & VESK_VERSION_FLOATING)
            request.version_rev = with_floating_mark(request.version_rev.value_or(""));
        return change_name(handle, archive, request, options, removes);
    });
}

int16_t VeskAssignPromoGroup(ARCHIVEHANDLE handle, const char* archive, const char* group,
                             const char* revision, VESK_FLAGS options)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(group), traced::text(revision),
                                     traced::flags(options)};
    return api_frame("VeskAssignPromoGroup", arguments, [&] {
        const bool removes = options & VESK_GROUP_DELETE;
        const arc_change_req request{.group = optional_text(group),
                                     .group_rev = removes ? std::string(delete_word)
                                                          : rev_arg_kind(revision).text,
                                     .group_rename = (options & VESK_GROUP_RENAME) != 0};
        return change_name(handle, archive, request, options, removes);
    });
}

int16_t VeskChangeAccessList(ARCHIVEHANDLE handle, const char* archive, const char* users,
                             VESK_FLAGS options)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(users), traced::flags(options)};
    return api_frame("VeskChangeAccessList", arguments, [&]() -> result {
        const auto edit = access_list_edit_of(options);
        if (!edit || (edit != access_list_edit::clear && text_or_empty(users).empty()))
            return VESK_E_INVALID_PARAMETER;
        const auto change = [&](arc_context& opened) {
            return change_access_list(opened, *edit, text_or_empty(users));
        };
        if (handle != VESK_NO_HANDLE)
            return with_handle(handle, for_change, change);
        return with_named_archive({split_archive_argument(text_or_empty(archive)).archive},
                                  for_change, change)
            .code;
    });
}

int16_t ModifyLogfile(const char* name, const char* second_name, const VESK_CHANGE_REQUEST* request,
                      int16_t answer_no, int16_t answer_yes)
{
    return entry_frame([&]() -> result {
        api_startup();
        const scoped_value yes(affirmative, answer_yes);
        const scoped_value no(negative, answer_no);
        return request ? modify_archives(name, second_name, *request) : VESK_E_INVALID_PARAMETER;
    });
}
