// Users, groups and memberships.
#include "engine/access/decision.h"
#include "engine/access/editing/changes.h"
#include "engine/access/language/source.h"
#include "engine/framework/config/settings.h"
#include "engine/services/dates/date_parser.h"

#include <algorithm>

namespace vesk {
namespace {

// No list, or an empty one, gives UNLIMITED; in a new database, only once something has named it.
std::optional<held_privileges> resolve_or_unlimited(acc_db& database, const optional_list& names)
{
    if (names && !names->empty())
        return resolve_privileges(database, *names);
    held_privileges held;
    if (const priv_rec* unlimited = database.privileges.find(unlimited_name))
        held.add(unlimited->name);
    return held;
}

std::optional<packed_datetime> parse_expiration(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto end = date_parse(text, date_fill::latest);
    return end && is_valid_expiry(*end) ? std::optional(*end) : std::nullopt;
}

// A password is for its user and for the superusers of the database that holds it.
bool is_password_for_acting_user(const acc_db& database, const user_rec& user)
{
    return same_user(current_user(), user.name) ||
           grants_superuser(acc_db_records(database), current_user());
}

template <class Action>
void for_each_group(acc_db& database, Action action)
{
    for (const std::string& name : database.groups.names())
        action(*database.groups.find(name));
}

// Whether `inner` is `outer`, or a member of it at any depth.
bool contains_group(const acc_db& database, const std::string& outer, std::string_view inner)
{
    hash_set<> seen;
    for (name_list waiting{outer}; !waiting.empty();) {
        const std::string next = std::move(waiting.back());
        waiting.pop_back();
        if (same_word(next, inner))
            return true;
        if (seen.insert({next}))
            for (std::string& member : database.groups.find(next)->groups.names())
                waiting.push_back(std::move(member));
    }
    return false;
}

// Under the spelling of the member's own definition, which is the one that decisions compare.
result add_member(const acc_db& database, group_rec& group, member_kind kind, std::string_view name)
{
    if (kind == member_kind::user) {
        const user_rec* user = database.users.find(name);
        if (user)
            group.users.insert({user->name});
        return user ? VESK_OK : VESK_E_UNKNOWN_USER;
    }
    const group_rec* member = database.groups.find(name);
    if (!member)
        return VESK_E_UNKNOWN_GROUP;
    // A group that holds itself loads, and gains nothing by it; a ring of groups would not load.
    if (!same_word(member->name, group.name) && contains_group(database, member->name, group.name))
        return VESK_E_INVALID_PARAMETER;
    group.groups.insert({member->name});
    return VESK_OK;
}

hash_set<>& members_of(group_rec& group, member_kind kind)
{
    return kind == member_kind::user ? group.users : group.groups;
}

result replace_members(const acc_db& database, group_rec& group, member_kind kind,
                       const optional_list& names)
{
    if (!names)
        return VESK_OK;
    members_of(group, kind) = {};
    for (const std::string& name : *names)
        if (const result refusal = add_member(database, group, kind, name))
            return refusal;
    return VESK_OK;
}

} // namespace

result define_user(acc_db& database, std::string_view name, const user_definition& given,
                   std::uint32_t flags)
{
    const user_rec* old = database.users.find(name);
    if (!old && !is_writable_name(name))
        return VESK_E_INVALID_PARAMETER;
    if (const result refusal =
            definition_refusal(old, flags, VESK_E_UNKNOWN_USER, VESK_E_USER_EXISTS))
        return refusal;

    user_rec made = old ? *old : user_rec{std::string(name)};
    const auto end = given.expiration ? parse_expiration(*given.expiration) : made.end;
    if (!end && !old)
        return VESK_E_BAD_DATE;
    if (given.privileges || !old) {
        const auto held = old ? resolve_privileges(database, *given.privileges)
                              : resolve_or_unlimited(database, given.privileges);
        if (!held)
            return VESK_E_UNKNOWN_PRIVILEGE;
        made.privileges = *held;
    }
    if (!end)
        return VESK_E_BAD_DATE;
    made.end = *end;
    if (old && given.password && !is_password_for_acting_user(database, *old))
        return VESK_E_ACCESS_VIOLATION;
    made.password = given.password.value_or(made.password);

    database.users.remove(name);
    database.users.insert(std::move(made));
    return VESK_OK;
}

result rename_user(acc_db& database, std::string_view old_name, std::string_view new_name)
{
    if (!database.users.find(old_name))
        return VESK_E_UNKNOWN_USER;
    if (database.users.find(new_name))
        return VESK_E_USER_EXISTS;
    if (!is_writable_name(new_name))
        return VESK_E_INVALID_PARAMETER;
    database.users.rename(old_name, new_name);
    for_each_group(database, [&](group_rec& group) { group.users.rename(old_name, new_name); });
    return VESK_OK;
}

result delete_user(acc_db& database, std::string_view name)
{
    for_each_group(database, [&](group_rec& group) { group.users.remove(name); });
    return database.users.remove(name) ? VESK_OK : VESK_E_UNKNOWN_USER;
}

name_list list_groups_of_user(const acc_db& database, std::string_view user)
{
    name_list names = database.groups.names();
    std::erase_if(names, [&](const std::string& group) {
        return !database.groups.find(group)->users.find(user);
    });
    return names;
}

std::string_view visible_password(const acc_db& database, const user_rec& user)
{
    const bool shown = !user.password.empty() && is_password_for_acting_user(database, user);
    return shown ? std::string_view(user.password) : "";
}

result define_group(acc_db& database, std::string_view name, const group_definition& given,
                    std::uint32_t flags)
{
    const group_rec* old = database.groups.find(name);
    if (!old && !is_writable_name(name))
        return VESK_E_INVALID_PARAMETER;
    if (const result refusal =
            definition_refusal(old, flags, VESK_E_UNKNOWN_GROUP, VESK_E_ACCESS_GROUP_EXISTS))
        return refusal;

    group_rec made = old ? *old : group_rec{std::string(name)};
    if (given.privileges || !old) {
        const auto held = resolve_or_unlimited(database, given.privileges);
        if (!held)
            return VESK_E_UNKNOWN_PRIVILEGE;
        made.privileges = *held;
    }
    if (const result refusal = replace_members(database, made, member_kind::user, given.users))
        return refusal;
    if (const result refusal = replace_members(database, made, member_kind::group, given.groups))
        return refusal;

    database.groups.remove(name);
    database.groups.insert(std::move(made));
    return VESK_OK;
}

result rename_group(acc_db& database, std::string_view old_name, std::string_view new_name)
{
    if (!database.groups.find(old_name))
        return VESK_E_UNKNOWN_GROUP;
    if (database.groups.find(new_name))
        return VESK_E_ACCESS_GROUP_EXISTS;
    if (!is_writable_name(new_name))
        return VESK_E_INVALID_PARAMETER;
    database.groups.rename(old_name, new_name);
    for (std::string& name : database.loaded_groups)
        if (same_word(name, old_name))
            name = new_name;
    for_each_group(database, [&](group_rec& group) { group.groups.rename(old_name, new_name); });
    return VESK_OK;
}

result delete_group(acc_db& database, std::string_view name)
{
    std::erase_if(database.loaded_groups,
                  [&](const std::string& each) { return same_word(each, name); });
    for_each_group(database, [&](group_rec& group) { group.groups.remove(name); });
    return database.groups.remove(name) ? VESK_OK : VESK_E_UNKNOWN_GROUP;
}

bool is_member_group(const acc_db& database, std::string_view name)
{
    const name_list groups = database.groups.names();
    return std::any_of(groups.begin(), groups.end(), [&](const std::string& group) {
        const name_rec* member = database.groups.find(group)->groups.find(name);
        return member && member->name == name;
    });
}

result change_member(acc_db& database, std::string_view group, member_kind kind,
                     std::optional<std::string_view> leaving,
                     std::optional<std::string_view> joining)
{
    const bool is_user = kind == member_kind::user;
    group_rec* old = database.groups.find(group);
    if (!old)
        return VESK_E_UNKNOWN_GROUP;
    group_rec changed = *old;
    if (leaving && !members_of(changed, kind).remove(*leaving))
        return is_user ? VESK_E_UNKNOWN_USER : VESK_E_UNKNOWN_GROUP;
    if (joining && members_of(*old, kind).find(*joining))
        return is_user ? VESK_E_USER_EXISTS : VESK_E_ACCESS_GROUP_EXISTS;
    if (const result refusal = joining ? add_member(database, changed, kind, *joining) : VESK_OK)
        return refusal;
    *old = std::move(changed);
    return VESK_OK;
}

} // namespace vesk
