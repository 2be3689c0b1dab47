#include "engine/access/editing/acc_db.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "veskapi.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vesk {
namespace {

constexpr std::size_t handle_count = 5;

std::array<std::unique_ptr<acc_db>, handle_count> open_databases;

// A row that older databases have, for a privilege that is gone.
constexpr std::string_view retired_privilege = "ViewDelta";

class loader {
public:
    explicit loader(acc_db& database) : database_(database) {}

    // False for a file that is damaged or could not be written back with the same meaning.
    bool load(db_records records)
    {
        for (const db_rec& record : records) {
            if (record.type == db_type::privilege_name)
                named_in_file_.insert({record.name});
            else if (record.type == db_type::user_name)
                users_in_file_.insert({record.name});
        }
        while (!records.empty()) {
            const db_rec& first = records.front();
            const bool stands_alone =
                first.type == db_type::encrypt_key || first.type == db_type::base_privilege;
            const db_records definition =
                stands_alone ? records.first(1) : db_definition_at(records, 0);
            if (!load_definition(definition))
                return false;
            records = records.subspan(definition.size());
        }
        return true;
    }

private:
    bool load_definition(db_records definition)
    {
        const std::string& name = definition.front().name;
        switch (definition.front().type) {
        case db_type::encrypt_key:
            return true;
        case db_type::base_privilege:
            return priv_ensure_builtin(database_, name) || same_word(name, retired_privilege);
        case db_type::privilege_name:
            return load_privilege(definition);
        case db_type::user_name:
            return load_user(definition);
        case db_type::group_name:
            return load_group(definition);
        default:
            return false;
        }
    }

    // Decisions go by the first definition of a name, so the later ones can be dropped. Names that
    // differ only in case are different to them, but not here.
    bool can_drop(std::string_view name, std::string_view first) const
    {
        return name == first || database_.mode == db_mode::read;
    }

    bool load_privilege(db_records definition)
    {
        priv_rec loaded{definition.front().name};
        database_.privileges.insert(loaded);
        for (const db_rec& record : definition) {
            loaded.flags |= record.mask;
            if (record.type == db_type::privilege_promo_group)
                loaded.promotion_groups.insert({record.name});
            const auto named = gui_priv_lookup(record.name);
            if (named && record.type == db_type::privilege_gui_privilege) {
                loaded.restricted.set(named->id);
                database_.privileges.insert({std::string(gui_priv_name(named->id)),
                                             priv_rec::kind::restriction,
                                             true,
                                             {},
                                             restrictions().set(named->id)});
            }
        }
        if (!defined_.insert({loaded.name}))
            return can_drop(loaded.name, defined_.find(loaded.name)->name);
        *database_.privileges.find(definition.front().name) = std::move(loaded);
        return true;
    }

    // A name that is not known yet is a privilege that the file defines further on.
    void hold(held_privileges& held, const std::string& name)
    {
        const priv_rec* known = priv_ensure_builtin(database_, name);
        if (!known && gui_priv_lookup(name))
            return;
        if (!known)
            database_.privileges.insert({name});
        // The spelling tells a named privilege from a built-in one of the same name.
        const bool is_built_in = known && known->origin != priv_rec::kind::named &&
                                 !named_in_file_.find(name) && !named_in_file_.find(known->name);
        held.add(is_built_in ? known->name : name);
    }

    bool load_user(db_records definition)
    {
        user_rec user{definition.front().name};
        for (const db_rec& record : definition.subspan(1)) {
            if (record.type == db_type::reserved)
                return false;
            if (record.type == db_type::user_password)
                user.password = record.name;
            else if (record.type == db_type::user_expdate)
                std::tie(user.start, user.end) = std::pair(record.window.start, record.window.end);
            else
                hold(user.privileges, record.name);
        }
        return database_.users.insert(user) ||
               can_drop(user.name, database_.users.find(user.name)->name);
    }

    // A member whom the file does not define as a user is one that the compiler assumed, and the
    // decision finds it all the same. One defined further on counts for nothing, because decisions
    // pass over the groups in front of a user; behind the users, where a rewrite puts every group,
    // it would count. So only a database opened for reading may hold one.
    bool load_group(db_records definition)
    {
        group_rec group{definition.front().name};
        for (const db_rec& record : definition.subspan(1)) {
            if (record.type == db_type::group_user) {
                const bool counts_nowhere =
                    !database_.users.find(record.name) && users_in_file_.find(record.name);
                if (counts_nowhere && database_.mode != db_mode::read)
                    return false;
                group.users.insert({record.name});
            } else if (record.type != db_type::group_group) {
                hold(group.privileges, record.name);
            } else if (record.name == group.name || database_.groups.find(record.name)) {
                group.groups.insert({record.name});
            } else {
                return false;
            }
        }
        if (!database_.groups.insert(group))
            return database_.mode == db_mode::read;
        database_.loaded_groups.push_back(group.name);
        return true;
    }

    acc_db& database_;
    hash_set<> named_in_file_; // the privileges that it defines anywhere
    hash_set<> users_in_file_; // and the users
    hash_set<> defined_;       // the privileges whose definitions have been met
};

// The file's bytes are kept, so that the close can tell whether someone has written it since.
result load_file(acc_db& database)
{
    auto stored = db_read_stored(database.path);
    if (!stored)
        return stored.error();
    const auto records = db_parse(*stored, short_tail::is_the_end);
    if (!records || !loader(database).load(*records))
        return VESK_E_BAD_ACCESS_DB;
    database.stored = std::move(*stored);
    return VESK_OK;
}

} // namespace

const priv_rec* priv_ensure_builtin(acc_db& database, std::string_view name)
{
    using enum priv_rec::kind;
    auto& privileges = database.privileges;
    if (const priv_rec* known = privileges.find(name))
        return known;
    if (const auto found = base_priv_lookup(name)) {
        const std::string plain(found->name);
        privileges.insert({plain, built_in, false, found->flags});
        privileges.insert({"NO" + plain, built_in, true, found->flags});
        return privileges.find(found->negated ? "NO" + plain : plain);
    }
    if (const auto id = restriction_named(name))
        privileges.insert(
            {std::string(gui_priv_name(*id)), built_in, true, {}, restrictions().set(*id)});
    return privileges.find(name);
}

outcome<acc_db> acc_db_read(std::string_view path, db_mode mode)
{
    acc_db database{path_full(path), mode};
    if (mode == db_mode::create) {
        if (file_is_dir(path) || !file_is_dir(path_dir(path)))
            return failure{VESK_E_CANT_OPEN_ACCESSDB};
    } else if (const result code = load_file(database)) {
        return failure{code};
    }
    if (mode != db_mode::read && name_is_taken(path) && !file_is_writable(path))
        return failure{VESK_E_CANT_OPEN_ACCESSDB};
    return database;
}

outcome<int> acc_db_open(std::string_view path, db_mode mode)
{
    auto database = acc_db_read(path, mode);
    if (!database)
        return failure{database.error()};
    const auto slot = std::find(open_databases.begin(), open_databases.end(), nullptr);
    if (slot == open_databases.end())
        return failure{VESK_E_NO_HANDLES};
    *slot = std::make_unique<acc_db>(std::move(*database));
    return static_cast<int>(slot - open_databases.begin());
}

// A database whose file could not be written stays open, so that the host can try again. One that
// the acting user may not write, or whose file has changed since it was loaded, goes with its
// handle: trying again would be refused again, and the handles it held would run out.
result acc_db_close(int handle)
{
    const acc_db* open = acc_db_slot(handle);
    if (!open)
        return VESK_E_INVALID_PARAMETER;
    const result written =
        open->mode == db_mode::create || open->modified ? acc_db_rewrite(acc_db(*open)) : VESK_OK;
    open_databases[handle].reset();
    return written;
}

acc_db* acc_db_slot(int handle)
{
    return handle >= 0 && handle < std::ssize(open_databases) ? open_databases[handle].get()
                                                              : nullptr;
}

} // namespace vesk
