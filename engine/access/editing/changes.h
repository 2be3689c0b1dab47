// Listing and changing what an open access database holds. A change that is refused may be
// half made, so callers make it on a copy. In a definition, a list that is not given stays as it
// was. A new name that a dump could not hold is refused.
#pragma once

#include "engine/access/editing/acc_db.h"

namespace vesk {

using optional_list = std::optional<name_list>;

// `flags` are VESK_DEFINE_ bits. Answers `missing` or `exists` when they forbid what is needed.
result definition_refusal(bool is_defined, std::uint32_t flags, result missing, result exists);

// Nothing when one of the names is no privilege.
std::optional<held_privileges> resolve_privileges(acc_db& database, const name_list& names);

// With UNLIMITED, when it is there, in front.
name_list list_held(const held_privileges& held);

// `selection` are VESK_PRIVILEGES_ bits.
name_list list_privileges(const acc_db& database, std::uint32_t selection);

// The name must have the case of the definition. Null for a built-in privilege.
const priv_rec* find_named_privilege(const acc_db& database, std::string_view name);
name_list list_components(const priv_rec& privilege);

result define_privilege(acc_db& database, std::string_view name, const optional_list& components,
                        const optional_list& promotion_groups, std::uint32_t flags);
result rename_privilege(acc_db& database, std::string_view old_name, std::string_view new_name);
result delete_privilege(acc_db& database, std::string_view name);

struct user_definition {
    std::optional<std::string> password;
    optional_list privileges;
    std::optional<std::string> expiration; // empty for none
};

result define_user(acc_db& database, std::string_view name, const user_definition& given,
                   std::uint32_t flags);
result rename_user(acc_db& database, std::string_view old_name, std::string_view new_name);
result delete_user(acc_db& database, std::string_view name);
name_list list_groups_of_user(const acc_db& database, std::string_view user);

// Empty unless the acting user is that user or a superuser of the database.
std::string_view visible_password(const acc_db& database, const user_rec& user);

struct group_definition {
    optional_list privileges;
    optional_list users;
    optional_list groups;
};

result define_group(acc_db& database, std::string_view name, const group_definition& given,
                    std::uint32_t flags);
result rename_group(acc_db& database, std::string_view old_name, std::string_view new_name);
result delete_group(acc_db& database, std::string_view name);

// Whether some group has a member group of exactly this name.
bool is_member_group(const acc_db& database, std::string_view name);

enum class member_kind { user, group };

// Takes one member out of a group, puts one in, or both.
result change_member(acc_db& database, std::string_view group, member_kind kind,
                     std::optional<std::string_view> leaving,
                     std::optional<std::string_view> joining);

} // namespace vesk
