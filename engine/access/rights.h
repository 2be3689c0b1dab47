// What the access database gives one user, directly and through groups.
#pragma once

#include "engine/access/db_file.h"

#include <array>

namespace vesk {

struct rights_entry {
    std::string name;
    base_flags granted;
    restrictions restricted;
    std::array<std::vector<std::string>, base_privilege_count> promotion_limits; // none: no limit
};

struct user_rights {
    rights_entry user;
    std::vector<rights_entry> groups; // those that hold the user, in the order of the file
};

// A user who has expired has no rights; one whom the database lacks has those of its groups.
user_rights load_rights(db_records database, std::string_view user);

// For diagnostics.
std::string describe_rights(const user_rights& rights, std::string_view behind_code);

} // namespace vesk
