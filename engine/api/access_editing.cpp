// The operations on an open access database.
#include "engine/access/decision.h"
#include "engine/access/editing/changes.h"
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/config/settings.h"
#include "engine/services/dates/date_settings.h"

#include <algorithm>

using namespace vesk;

namespace {

using required_texts = std::initializer_list<const char*>;

optional_list list_argument(const char* list)
{
    if (!list)
        return std::nullopt;
    name_list names;
    for (std::string_view name = list; !name.empty(); name = name.data() + name.size() + 1)
        names.emplace_back(db_name(name));
    return names;
}

bool are_given(required_texts texts)
{
    return std::find(texts.begin(), texts.end(), nullptr) == texts.end();
}

result look(int16_t handle, required_texts texts, function_ref<result(const acc_db&)> work)
{
    if (!may_view_database())
        return VESK_E_ACCESS_VIOLATION;
    const acc_db* database = acc_db_slot(handle);
    return database && are_given(texts) ? work(*database) : VESK_E_INVALID_PARAMETER;
}

// Whether a change is one that a user who is no superuser may make all the same.
using exemption = function_ref<bool(const acc_db&)>;

constexpr auto is_never_exempt = [](const acc_db& /*database*/) { return false; };

result change_as_superuser(int16_t handle, required_texts texts, function_ref<result(acc_db&)> work,
                           exemption exempt = is_never_exempt)
{
    acc_db* database = acc_db_slot(handle);
    if (!database || !are_given(texts))
        return VESK_E_INVALID_PARAMETER;
    if (database->mode == db_mode::read)
        return VESK_E_BAD_DATABASE_HANDLE;
    if (!exempt(*database) && !may_change_database(acc_db_records(*database)))
        return VESK_E_ACCESS_VIOLATION;

    // On a copy, so that not even running out of memory leaves half a change. Only a change that is
    // kept makes the close write: one that was refused leaves the file to other editors.
    acc_db changed = *database;
    const result code = work(changed);
    if (code == VESK_OK) {
        *database = std::move(changed);
        database->modified = true;
    }
    return code;
}

// A right to view the database is no right to change it.
result change(int16_t handle, required_texts texts, function_ref<result(acc_db&)> work,
              exemption exempt = is_never_exempt)
{
    return may_view_database() ? change_as_superuser(handle, texts, work, exempt)
                               : VESK_E_ACCESS_VIOLATION;
}

// Looks with a buffer for the answer, which is cleared first.
result look_into(int16_t handle, const char* name, char* buffer, std::size_t size,
                 function_ref<result(const acc_db&)> work)
{
    return look(handle, {name, buffer}, [&](const acc_db& database) {
        std::fill_n(buffer, size, '\0');
        return work(database);
    });
}

// The lists of users and groups want one byte more than they fill.
result copy_roomy_list(const name_list& names, char* buffer, std::size_t size)
{
    return copy_list(names, buffer, size - (size > 0 && !names.empty()));
}

// Leaves an empty text when it does not fit; a null buffer wants none.
bool copy_wanted_text(std::string_view text, char* buffer, std::size_t size)
{
    return !buffer ||
           (copy_text("", buffer, size) == VESK_OK && copy_text(text, buffer, size) == VESK_OK);
}

int16_t list_for_privilege(std::string_view operation, int16_t db, const char* name, char* buffer,
                           uint16_t size, name_list (*list)(const priv_rec&))
{
    return api_frame(
        operation,
        {traced::number(db), traced::text(name), traced::address(buffer), traced::number(size)},
        [&] {
            return look_into(db, name, buffer, size, [&](const acc_db& database) {
                const priv_rec* found = find_named_privilege(database, db_name(name));
                return found ? copy_list(list(*found), buffer, size) : VESK_E_UNKNOWN_PRIVILEGE;
            });
        });
}

int16_t list_for_group(std::string_view operation, int16_t db, const char* name, char* buffer,
                       uint16_t size, name_list (*list)(const group_rec&))
{
    return api_frame(
        operation,
        {traced::number(db), traced::text(name), traced::address(buffer), traced::number(size)},
        [&] {
            return look_into(db, name, buffer, size, [&](const acc_db& database) {
                const group_rec* found = database.groups.find(db_name(name));
                return found ? copy_roomy_list(list(*found), buffer, size) : VESK_E_UNKNOWN_GROUP;
            });
        });
}

int16_t rename_entry(std::string_view operation, int16_t db, const char* old_name,
                     const char* new_name, decltype(rename_user)* rename)
{
    return api_frame(operation,
                     {traced::number(db), traced::text(old_name), traced::text(new_name)}, [&] {
                         return change(db, {old_name, new_name}, [&](acc_db& database) {
                             return rename(database, db_name(old_name), db_name(new_name));
                         });
                     });
}

int16_t delete_entry(std::string_view operation, int16_t db, const char* name,
                     decltype(delete_user)* remove)
{
    return api_frame(operation, {traced::number(db), traced::text(name)}, [&] {
        return change(db, {name},
                      [&](acc_db& database) { return remove(database, db_name(name)); });
    });
}

int16_t add_or_remove_member(std::string_view operation, int16_t db, const char* group,
                             member_kind kind, const char* member, bool joins)
{
    return api_frame(
        operation, {traced::number(db), traced::text(group), traced::text(member)}, [&] {
            return change(db, {group, member}, [&](acc_db& database) {
                const std::optional name = db_name(member);
                return change_member(database, db_name(group), kind, joins ? std::nullopt : name,
                                     joins ? name : std::nullopt);
            });
        });
}

// Both kinds of member are traced under one name.
int16_t exchange_member(int16_t db, const char* group, member_kind kind, const char* leaving,
                        const char* joining)
{
    const traced_arguments arguments = {traced::number(db), traced::text(group),
                                        traced::text(leaving), traced::text(joining)};
    return api_frame("VeskAccessRenameGroupUser", arguments, [&] {
        return change(db, {group, leaving, joining}, [&](acc_db& database) {
            return change_member(database, db_name(group), kind, db_name(leaving),
                                 db_name(joining));
        });
    });
}

} // namespace

int16_t VeskAccessOpenDB(const char* database, int16_t mode, int16_t* db)
{
    return api_frame("VeskAccessOpenDB",
                     {traced::text(database), traced::number(mode), traced::address(db)},
                     [&]() -> result {
                         if (!database || !db || mode < VESK_DB_READ || mode > VESK_DB_CREATE)
                             return VESK_E_INVALID_PARAMETER;
                         *db = -1;
                         const auto handle = acc_db_open(database, static_cast<db_mode>(mode));
                         if (handle)
                             *db = static_cast<int16_t>(*handle);
                         return handle.error();
                     });
}

int16_t VeskAccessCloseDB(int16_t db)
{
    return api_frame("VeskAccessCloseDB", {traced::number(db)}, [&] { return acc_db_close(db); });
}

int16_t VeskAccessEnumeratePrivileges(int16_t db, char* buffer, uint16_t size, VESK_FLAGS kinds)
{
    const traced_arguments arguments = {traced::number(db), traced::address(buffer),
                                        traced::number(size), traced::flags(kinds)};
    return api_frame("VescAccessEnumeratePrivileges", arguments, [&] {
        return look_into(db, "", buffer, size, [&](const acc_db& database) {
            return copy_list(list_privileges(database, kinds), buffer, size);
        });
    });
}

int16_t VeskAccessQueryPrivilege(int16_t db, const char* privilege, char* buffer, uint16_t size)
{
    return list_for_privilege("VeskAccessQueryPrivilege", db, privilege, buffer, size,
                              list_components);
}

int16_t VeskAccessEnumeratePrivilege(int16_t db, const char* privilege, char* buffer, uint16_t size)
{
    return list_for_privilege("VeskAccessEnumeratePrivilege", db, privilege, buffer, size,
                              [](const priv_rec& found) { return found.promotion_groups.names(); });
}

int16_t VeskAccessDefinePrivilege(int16_t db, const char* name, const char* components,
                                  const char* promotion_groups, VESK_FLAGS flags)
{
    const traced_arguments arguments = {traced::number(db), traced::text(name),
                                        traced::text(components), traced::text(promotion_groups),
                                        traced::flags(flags)};
    return api_frame("VeskAccessDefinePrivilege", arguments, [&] {
        return change(db, {name}, [&](acc_db& database) {
            return define_privilege(database, db_name(name), list_argument(components),
                                    list_argument(promotion_groups), flags);
        });
    });
}

int16_t VeskAccessRenamePrivilege(int16_t db, const char* old_name, const char* new_name)
{
    return rename_entry("VeskAccessRenamePrivilege", db, old_name, new_name, rename_privilege);
}

int16_t VeskAccessDeletePrivilege(int16_t db, const char* name)
{
    return delete_entry("VeskAccessDeletePrivilege", db, name, delete_privilege);
}

int16_t VeskAccessEnumerateUsers(int16_t db, char* buffer, uint16_t size)
{
    return api_frame("VeskAccessEnumerateUsers",
                     {traced::number(db), traced::address(buffer), traced::number(size)}, [&] {
                         return look(db, {}, [&](const acc_db& database) {
                             return copy_roomy_list(database.users.names(), buffer, size);
                         });
                     });
}

int16_t VeskAccessEnumerateUserGroups(int16_t db, const char* user, char* buffer, uint16_t size)
{
    const traced_arguments arguments = {traced::number(db), traced::text(user),
                                        traced::address(buffer), traced::number(size)};
    return api_frame("VeskAccessEnumerateUserGroups", arguments, [&] {
        return look_into(db, user, buffer, size, [&](const acc_db& database) {
            return copy_list(list_groups_of_user(database, db_name(user)), buffer, size);
        });
    });
}

int16_t VeskAccessQueryUser(int16_t db, const char* user, char* password, uint16_t password_size,
                            char* privileges, uint16_t privileges_size, char* expiration,
                            uint16_t expiration_size)
{
    const traced_arguments arguments = {
        traced::number(db),          traced::text(user),
        traced::address(password),   traced::number(password_size),
        traced::address(privileges), traced::number(privileges_size),
        traced::address(expiration), traced::number(expiration_size)};
    return api_frame("VeskAccessQueryUser", arguments, [&] {
        return look(db, {user}, [&](const acc_db& database) -> result {
            const user_rec* found = database.users.find(db_name(user));
            if (!found)
                return VESK_E_UNKNOWN_USER;
            const std::string end = found->end ? date_text_ordered(found->end) : "";
            if (!copy_wanted_text(password ? visible_password(database, *found) : "", password,
                                  password_size) ||
                !copy_wanted_text(end, expiration, expiration_size))
                return VESK_E_BUFFER_OVERFLOW;
            return privileges
                       ? copy_roomy_list(list_held(found->privileges), privileges, privileges_size)
                       : VESK_OK;
        });
    });
}

int16_t VeskAccessDefineUser(int16_t db, const char* user, const char* password,
                             const char* privileges, const char* expiration, VESK_FLAGS flags)
{
    const traced_arguments arguments = {traced::number(db),       traced::text(user),
                                        traced::secret(password), traced::text(privileges),
                                        traced::text(expiration), traced::flags(flags)};
    // A user's own new password, and nothing else, is for her to give.
    const auto is_own_password = [&](const acc_db& database) {
        const user_rec* old = database.users.find(db_name(user));
        return password && !privileges && !expiration && old &&
               same_user(current_user(), old->name);
    };
    return api_frame("VeskAccessDefineUser", arguments, [&] {
        // A site's first user is defined before there is anybody to ask about.
        const bool nobody_yet = current_user().empty() && access_db_path().empty();
        const auto define = [&](acc_db& database) {
            return define_user(
                database, db_name(user),
                {optional_text(password), list_argument(privileges), optional_text(expiration)},
                flags);
        };
        return (nobody_yet ? change_as_superuser : change)(db, {user}, define, is_own_password);
    });
}

int16_t VeskAccessRenameUser(int16_t db, const char* old_name, const char* new_name)
{
    return rename_entry("VeskAccessRenameUser", db, old_name, new_name, rename_user);
}

int16_t VeskAccessDeleteUser(int16_t db, const char* user)
{
    return delete_entry("VeskAccessDeleteUser", db, user, delete_user);
}

int16_t VeskAccessEnumerateGroups(int16_t db, char* buffer, uint16_t size)
{
    return api_frame("VeskAccessEnumerateGroups",
                     {traced::number(db), traced::address(buffer), traced::number(size)}, [&] {
                         return look_into(db, "", buffer, size, [&](const acc_db& database) {
                             return copy_roomy_list(database.groups.names(), buffer, size);
                         });
                     });
}

int16_t VeskAccessEnumerateGroupUsers(int16_t db, const char* group, char* buffer, uint16_t size)
{
    return list_for_group("VeskAccessEnumerateGroupUsers", db, group, buffer, size,
                          [](const group_rec& found) { return found.users.names(); });
}

int16_t VeskAccessEnumerateGroupGroups(int16_t db, const char* group, char* buffer, uint16_t size)
{
    return list_for_group("VeskAccessEnumerateGroupGroups", db, group, buffer, size,
                          [](const group_rec& found) { return found.groups.names(); });
}

int16_t VeskAccessQueryGroup(int16_t db, const char* group, char* buffer, uint16_t size)
{
    return list_for_group("VeskAccessQueryGroup", db, group, buffer, size,
                          [](const group_rec& found) { return list_held(found.privileges); });
}

int16_t VeskAccessDefineGroup(int16_t db, const char* group, const char* privileges,
                              const char* users, const char* groups, VESK_FLAGS flags)
{
    const traced_arguments arguments = {traced::number(db),       traced::text(group),
                                        traced::text(privileges), traced::text(users),
                                        traced::text(groups),     traced::flags(flags)};
    return api_frame("VeskAccessDefineGroup", arguments, [&] {
        return change(db, {group}, [&](acc_db& database) {
            return define_group(
                database, db_name(group),
                {list_argument(privileges), list_argument(users), list_argument(groups)}, flags);
        });
    });
}

int16_t VeskAccessRenameGroup(int16_t db, const char* old_name, const char* new_name)
{
    return rename_entry("VeskAccessRenameGroup", db, old_name, new_name, rename_group);
}

int16_t VeskAccessDeleteGroup(int16_t db, const char* group)
{
    return delete_entry("VeskAccessDeleteGroup", db, group, delete_group);
}

int16_t VeskAccessAddGroupUser(int16_t db, const char* group, const char* user)
{
    return add_or_remove_member("VeskAccessAddGroupUser", db, group, member_kind::user, user, true);
}

int16_t VeskAccessAddGroupGroup(int16_t db, const char* group, const char* member)
{
    return add_or_remove_member("VeskAccessAddGroupGroup", db, group, member_kind::group, member,
                                true);
}

int16_t VeskAccessRenameGroupUser(int16_t db, const char* group, const char* old_user,
                                  const char* new_user)
{
    return exchange_member(db, group, member_kind::user, old_user, new_user);
}

int16_t VeskAccessRenameGroupGroup(int16_t db, const char* group, const char* old_member,
                                   const char* new_member)
{
    return exchange_member(db, group, member_kind::group, old_member, new_member);
}

int16_t VeskAccessDeleteGroupUser(int16_t db, const char* group, const char* user)
{
    return add_or_remove_member("VeskAccessDeleteGroupUser", db, group, member_kind::user, user,
                                false);
}

int16_t VeskAccessDeleteGroupGroup(int16_t db, const char* group, const char* member)
{
    return add_or_remove_member("VeskAccessDeleteGroupGroup", db, group, member_kind::group, member,
                                false);
}

int16_t VeskAccessIsGroupGroup(int16_t db, const char* group)
{
    return entry_value<int16_t>(0, [&] {
        const acc_db* database = acc_db_slot(db);
        return database && group && is_member_group(*database, group);
    });
}
