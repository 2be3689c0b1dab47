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

// Whether a user's validity counts.
enum class validity_rule { now, set_aside };

// A user who has expired, or whose validity has not begun, has no rights unless `rule` sets the
// validity aside; one whom the database lacks has those of its groups.
user_rights load_rights(db_records database, std::string_view user,
                        validity_rule rule = validity_rule::now);

// The user's own entry alone, without the groups, which the network may have to be asked about.
rights_entry load_own_rights(db_records database, std::string_view user,
                             validity_rule rule = validity_rule::now);

// A superuser may do everything, whatever an archive's access list says. Only the user's own
// definition makes one, directly or through named privileges; no group does.
inline bool is_superuser(const rights_entry& own)
{
    return own.granted[superuser_id];
}

inline bool is_superuser(const user_rights& rights)
{
    return is_superuser(rights.user);
}

// For diagnostics.
std::string describe_rights(const user_rights& rights, std::string_view behind_code);

} // namespace vesk
