// From a database in memory back to its file: users, then groups, then named privileges.
#include "engine/access/decision.h"
#include "engine/access/editing/acc_db.h"
#include "engine/framework/abort.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/files/replacement_lock.h"
#include "platform/paths.h"
#include "veskapi.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr message msg_changed_since_open{
    0, "%s: access database \"%s\" changed after it was opened; nothing was written.\n"};

// Decisions depend on the order of groups, so those of the file keep theirs. New ones follow, first
// those without member groups. A name counts where it first stands.
name_list group_order(const acc_db& database)
{
    name_list names = database.groups.names();
    std::stable_partition(names.begin(), names.end(), [&](const std::string& name) {
        return database.groups.find(name)->groups.empty();
    });
    names.insert(names.begin(), database.loaded_groups.begin(), database.loaded_groups.end());
    return names;
}

class record_writer {
public:
    explicit record_writer(const acc_db& database) : database_(database)
    {
        records.push_back(db_new_key());
        db_append_base_privileges(records);
        for (const std::string& name : database.users.names())
            write_user(*database.users.find(name));
        for (const std::string& name : group_order(database))
            write_group(*database.groups.find(name));
        for (const std::string& name : database.privileges.names())
            write_privilege(*database.privileges.find(name));
    }

    std::vector<db_rec> records;

private:
    void write_names(db_type type, const name_list& names)
    {
        for (const std::string& name : names)
            records.push_back({type, name});
    }

    void write_held(const held_privileges& held, db_type plain, db_type restricting)
    {
        for (const std::string& name : held.in_order)
            records.push_back({restriction_named(name) ? restricting : plain, name});
    }

    void write_user(const user_rec& user)
    {
        records.push_back({db_type::user_name, user.name});
        records.push_back({db_type::user_password, user.password});
        write_held(user.privileges, db_type::user_privilege, db_type::user_gui_privilege);
        // No end is stored beyond the last date, which stands for none; either way it never comes.
        const bool ends = user.end != 0 && user.end < end_of_time;
        if (user.start != 0 || user.end != 0)
            records.push_back({.type = db_type::user_expdate,
                               .window = {user.start, ends ? user.end : end_of_time}});
    }

    // A member group counts only when it stands in front of the group that names it.
    void write_group(const group_rec& group)
    {
        if (!written_groups_.insert({group.name}))
            return;
        for (const std::string& member : group.groups.names())
            write_group(*database_.groups.find(member));
        records.push_back({db_type::group_name, group.name});
        write_held(group.privileges, db_type::group_privilege, db_type::group_gui_privilege);
        write_names(db_type::group_user, group.users.names());
        write_names(db_type::group_group, group.groups.names());
    }

    void write_privilege(const priv_rec& privilege)
    {
        if (privilege.origin != priv_rec::kind::named)
            return;
        records.push_back({db_type::privilege_name, privilege.name});
        records.push_back({.type = db_type::privilege_mask, .mask = privilege.flags});
        for (std::size_t id = 0; id < interface_count; ++id)
            if (privilege.restricted[id])
                records.push_back(
                    {db_type::privilege_gui_privilege, std::string(gui_priv_name(id))});
        write_names(db_type::privilege_promo_group, privilege.promotion_groups.names());
    }

    const acc_db& database_;
    hash_set<> written_groups_;
};

// Whether the file holds what the database was loaded from. The bytes tell, where its time and
// size would not: a time may be too coarse to show a change, and another writer may keep both.
// One that cannot be read is not given up for changed, so that the host can try again.
bool is_as_loaded(const acc_db& database)
{
    const auto stored = db_read_stored(database.path);
    if (stored.error() == VESK_E_CANT_OPEN_ACCESSDB)
        vcs_abort(VESK_E_CANT_OPEN_ACCESSDB, msg_cannot_open_db, prog,
                  platform::host_path(database.path));
    return stored && *stored == database.stored;
}

} // namespace

std::vector<db_rec> acc_db_records(const acc_db& database)
{
    return std::move(record_writer(database).records);
}

// The file is checked under the exclusion and the lock, which every writer takes, so that no other
// can write it between the check and the replacement. The lock keeps away also those whose
// settings put their semaphore elsewhere, or take none.
result acc_db_rewrite(const acc_db& database)
{
    exclusion excluded(database.path, open_mode::update, msg_access_db_label);
    const replacement_lock locked(database.path, msg_access_db_label);
    if (database.mode == db_mode::create && !may_replace_database(database.path))
        return VESK_E_ACCESS_VIOLATION;
    if (database.mode == db_mode::update && !is_as_loaded(database)) {
        errmsg(msg_changed_since_open, prog, platform::host_path(database.path));
        return VESK_E_OVERWRITE;
    }
    db_write_file(database.path, acc_db_records(database));
    excluded.release();
    return VESK_OK;
}

} // namespace vesk
