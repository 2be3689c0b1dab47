// The vocabulary of rights. The engine enforces the base privileges. Interface restrictions it only
// stores and reports, so that a host can switch its own commands off. Case is ignored in all names.
#pragma once

#include <bitset>
#include <optional>
#include <span>
#include <string_view>

namespace vesk {

enum class privilege {
    lock_tip,
    lock_nontip,
    unlock,
    break_lock,
    get_tip,
    get_nontip,
    put_trunk,
    put_branch,
    start_branch,
    change_access_list,
    change_owner,
    change_protection,
    change_comment_delimiter,
    change_workfile_name,
    modify_workfile_description,
    modify_change_description,
    add_version,
    delete_version,
    modify_version,
    init_archive,
    delete_rev_tip,
    delete_rev_nontip,
    lock_project,
    view_archive_header,
    view_archive_rev,
    view_access_db,
    promote,
    add_group,
    modify_group,
    delete_group,
    superuser,
    unlimited = 99, // stands for all of them but `superuser`
};

inline constexpr std::size_t base_privilege_count = 31;
inline constexpr auto superuser_id = static_cast<std::size_t>(privilege::superuser);
inline constexpr std::size_t interface_count = 60;

using base_flags = std::bitset<base_privilege_count>; // set: granted
using restrictions = std::bitset<interface_count>;    // set: restricted

inline constexpr std::string_view unlimited_name = "UNLIMITED";

struct base_privilege_row {
    privilege id;
    std::string_view name;
};

// A name that stands in two rows is a composite of both privileges.
std::span<const base_privilege_row> base_privilege_table();

// What a built-in name stands for.
struct built_in_privilege {
    std::string_view name; // as the table has it, without "NO"
    base_flags flags;
    bool negated;                    // "NO" takes the privileges away
    std::optional<privilege> single; // nothing for a composite

    void apply_to(base_flags& held) const { held = negated ? held & ~flags : held | flags; }
};

// Takes base and composite names, UNLIMITED and the older names, each with or without "NO".
std::optional<built_in_privilege> base_priv_lookup(std::string_view name);

struct interface_name {
    std::size_t id;
    bool restricts; // it was given with "NO"
};

std::optional<interface_name> gui_priv_lookup(std::string_view name);

// The id of an interface name that is given with "NO".
std::optional<std::size_t> restriction_named(std::string_view name);

std::string_view base_priv_name(std::size_t id);
std::string_view gui_priv_name(std::size_t id);

// The two letters that stand for a base privilege in diagnostics.
std::string_view base_priv_code(std::size_t id);

// Whether promotion groups can limit a base privilege.
bool is_promotion_restricted(std::size_t id);

} // namespace vesk
