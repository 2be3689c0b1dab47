#include "engine/access/decision.h"

#include "engine/access/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/identity.h"
#include "engine/framework/streams.h"
#include "engine/framework/text/name_list.h"
#include "platform/paths.h"

#include <algorithm>
#include <memory>

namespace vesk {
namespace {

constexpr message msg_no_user{253, "%s: access violation, no VCSID.\n"};
constexpr message msg_stopped{256, "%s aborted.\n"};
constexpr message msg_owner_and_list{258, "Owner: %s, access list: %s\n"};
constexpr message msg_opening{259, "Opening %s\n"};
constexpr message msg_violation{483, "%s: access violation - "};
constexpr message msg_may_not_view{484, "Viewing access database not allowed by \"%s\"\n"};
constexpr message msg_may_not_change{0, "Changing access database not allowed by \"%s\"\n"};
constexpr message msg_has_list{897, "%s: \"%s\" contains an access list.\n"};
constexpr message msg_no_database{898,
                                  "    No access control database is specified, run VCONFIG.\n"};

struct cached_rights {
    std::string database;
    std::string user;
    std::shared_ptr<const user_rights> rights;
};

cached_rights cache;

bool wants_details()
{
    return (diag & VESK_DIAG_ACCESS_DETAILS) || trace_wanted(VESK_TRACE_ACCESS);
}

void show_detail(std::string_view reported, std::string_view traced)
{
    if (diag & VESK_DIAG_ACCESS_DETAILS)
        Report(standard_stream::output, "%s", reported);
    if (trace_wanted(VESK_TRACE_ACCESS))
        trace_write(traced);
}

std::shared_ptr<const user_rights> rights_of(std::string_view user)
{
    const std::string path(access_db_path());
    if (cache.rights && cache.database == path && same_user(cache.user, user))
        return cache.rights;

    const std::string opening = format_text(msg_opening, platform::host_path(path));
    show_detail(opening, opening);
    const auto database = db_read_guarded(path);
    if (!database)
        vcs_abort(database.error(),
                  database.error() == VESK_E_FILE_NOT_FOUND ? msg_cannot_find_file
                                                            : msg_cannot_open_db,
                  prog, path);
    auto rights = std::make_shared<const user_rights>(load_rights(*database, user));
    if (wants_details())
        show_detail(describe_rights(*rights, ":"), describe_rights(*rights, ""));
    cache = {path, std::string(user), rights};
    return rights;
}

// Whose rights count for an archive: the user's own when its access list names the user or it has
// none, and else those of the groups that it names.
struct deciding_entries {
    bool everything_allowed = false;
    std::shared_ptr<const user_rights> rights;
    std::vector<const rights_entry*> entries;
};

deciding_entries entries_for(const arc_context* archive, std::string_view user)
{
    if (user.empty())
        vcs_abort(VESK_E_NO_USER_ID, msg_no_user, prog);
    if (user == unknown_user)
        get_user_id();
    const std::string list = archive ? archive->access_list.value_or("") : "";
    if (wants_details()) {
        const std::string line =
            format_text(msg_owner_and_list, archive ? archive->owner.value_or("") : "", list);
        show_detail(line, cache.rights ? "" : line);
    }
    if (access_db_path().empty()) {
        if (list.empty())
            return {.everything_allowed = true};
        errmsg(msg_has_list, prog, platform::host_path(archive->path));
        errmsg(msg_no_database);
        vcs_abort(gen_err::access_violation, msg_stopped, prog);
    }

    deciding_entries deciding{.rights = rights_of(user)};
    deciding.everything_allowed = is_superuser(*deciding.rights);
    if (name_in_list(user, list, user_name_case()))
        deciding.entries.push_back(&deciding.rights->user);
    else
        for (const rights_entry& group : deciding.rights->groups)
            if (name_in_list(group.name, list, user_name_case()))
                deciding.entries.push_back(&group);
    return deciding;
}

// For these the group that the operation names decides; for the rest, the revision's groups do.
bool named_group_decides(const arc_context& archive, privilege wanted)
{
    using enum privilege;
    if (wanted == put_trunk || wanted == add_version)
        return !archive.has_revisions();
    return wanted == lock_tip || wanted == lock_nontip || wanted == get_tip ||
           wanted == get_nontip || (wanted >= promote && wanted <= delete_group);
}

bool passes_promotion_test(const arc_context& archive, const std::vector<std::string>& limits,
                           privilege wanted, const rev_num& revision, std::string_view group)
{
    const auto is_limit = [&](std::string_view name) {
        return std::find(limits.begin(), limits.end(), name) != limits.end();
    };
    if (!group.empty() && named_group_decides(archive, wanted))
        return is_limit(group);
    yield_to_host();
    return std::any_of(archive.groups.begin(), archive.groups.end(), [&](const group_assign& each) {
        return each.revision == revision && is_limit(each.name);
    });
}

void refuse_database_access(const message& refusal)
{
    errmsg(msg_violation, prog);
    errmsg(refusal, current_user());
}

} // namespace

bool check_access(const arc_context* archive, std::string_view user, privilege wanted,
                  const rev_num& revision, std::string_view group)
{
    const deciding_entries deciding = entries_for(archive, user);
    if (deciding.everything_allowed)
        return true;
    const auto id = static_cast<std::size_t>(wanted);
    for (const rights_entry* entry : deciding.entries) {
        if (!entry->granted.test(id))
            continue;
        const std::vector<std::string>& limits = entry->promotion_limits[id];
        return !archive || limits.empty() || !is_promotion_restricted(id) ||
               passes_promotion_test(*archive, limits, wanted, revision, group);
    }
    return false;
}

bool check_interface_access(const arc_context* archive, std::string_view user, std::size_t id)
{
    const deciding_entries deciding = entries_for(archive, user);
    return deciding.everything_allowed ||
           (!deciding.entries.empty() && !deciding.entries.back()->restricted.test(id));
}

bool may_view_database()
{
    if (check_access(nullptr, current_user(), privilege::view_access_db))
        return true;
    refuse_database_access(msg_may_not_view);
    return false;
}

bool grants_superuser(db_records database, std::string_view user, validity_rule rule)
{
    return !user.empty() && is_superuser(load_own_rights(database, user, rule));
}

// A database without a superuser is still being set up. One whose superusers have expired, or are
// yet to begin, is not: it waits for them.
bool may_change_database(db_records database)
{
    if (grants_superuser(database, current_user()))
        return true;
    const bool has_superuser =
        std::any_of(database.begin(), database.end(), [&](const db_rec& each) {
            return each.type == db_type::user_name &&
                   grants_superuser(database, each.name, validity_rule::set_aside);
        });
    if (!has_superuser)
        return true;
    refuse_database_access(msg_may_not_change);
    return false;
}

bool may_replace_database(std::string_view path)
{
    const auto records = db_read_file(path);
    return !records || may_change_database(*records);
}

void reset_access_rights()
{
    cache = {};
}

} // namespace vesk
