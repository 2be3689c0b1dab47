// An access database in memory, as the host opens, changes and closes it.
//
// Whatever it holds can be written as a file that loads again and decides the same: every member
// group exists, a member user is a user of the database or no user at all, no groups form a ring,
// and the orders that decisions depend on are kept.
#pragma once

#include "engine/access/db_file.h"
#include "engine/access/editing/hash_set.h"

namespace vesk {

using name_list = std::vector<std::string>;

struct priv_rec {
    enum class kind { built_in, restriction, named };

    std::string name;
    kind origin = kind::named;
    bool negated = false;
    base_flags flags;
    restrictions restricted;
    hash_set<> promotion_groups;
};

// The privileges of a user or a group.
struct held_privileges {
    hash_set<> listed;
    name_list in_order; // which decides what a "NO" takes away

    void add(const std::string& name)
    {
        listed.insert({name});
        in_order.push_back(name);
    }
};

struct user_rec {
    std::string name;
    std::string password;
    packed_datetime start = 0;
    packed_datetime end = 0; // 0 when none was given
    held_privileges privileges;
};

struct group_rec {
    std::string name;
    held_privileges privileges;
    hash_set<> users;
    hash_set<> groups;
};

enum class db_mode { read, update, create };

struct acc_db {
    std::string path;
    db_mode mode = db_mode::read;
    bool modified = false;
    hash_set<priv_rec, 50, 10> privileges;
    hash_set<user_rec, 50, 10> users;
    hash_set<group_rec, 10, 5> groups;
    name_list loaded_groups; // in the order of the file, in which the decision meets them
    std::string stored;      // the file as it was loaded, byte for byte
};

outcome<acc_db> acc_db_read(std::string_view path, db_mode mode);

// What the database's file holds once it is rewritten, so what decisions will find in it.
std::vector<db_rec> acc_db_records(const acc_db& database);

// Replaces the database's file; a failure ends the operation and leaves the old one. A new database
// replaces a file only for a user who may replace it: else VESK_E_ACCESS_VIOLATION. A loaded one
// replaces only the file that it was loaded from, so that nobody's later work is lost: once the
// file has changed, VESK_E_OVERWRITE.
result acc_db_rewrite(const acc_db& database);

// The entry that a name stands for. Built-in ones are added to the set as they are needed; null for
// any other name that it lacks.
const priv_rec* priv_ensure_builtin(acc_db& database, std::string_view name);

// The host's five handles.
outcome<int> acc_db_open(std::string_view path, db_mode mode);
result acc_db_close(int handle);
acc_db* acc_db_slot(int handle);

} // namespace vesk
