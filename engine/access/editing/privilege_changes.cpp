#include "engine/access/editing/changes.h"
#include "engine/access/language/source.h"
#include "veskapi.h"

#include <algorithm>

namespace vesk {
namespace {

std::uint32_t selection_of(const priv_rec& entry)
{
    if (entry.origin == priv_rec::kind::named)
        return VESK_PRIVILEGES_NAMED;
    if (entry.negated)
        return 0;
    const auto single = base_priv_lookup(entry.name).value().single;
    return single && *single < privilege::superuser ? VESK_PRIVILEGES_BASE
                                                    : VESK_PRIVILEGES_COMPOSITE;
}

// A privilege of such a name would be written as a restriction, and dumped as one.
bool is_named_like_a_restriction(std::string_view name)
{
    return gui_priv_lookup(name).has_value();
}

void compose(const acc_db& database, const held_privileges& components, priv_rec& made)
{
    made.flags.reset();
    made.restricted.reset();
    for (const std::string& name : components.in_order) {
        const priv_rec& part = *database.privileges.find(name);
        made.flags = part.negated ? made.flags & ~part.flags : made.flags | part.flags;
        made.restricted |= part.restricted;
    }
}

} // namespace

result definition_refusal(bool is_defined, std::uint32_t flags, result missing, result exists)
{
    const bool may_modify = flags & VESK_DEFINE_MODIFY;
    const bool may_create = (flags & VESK_DEFINE_CREATE) || !may_modify;
    if (is_defined ? !may_modify : !may_create)
        return is_defined ? exists : missing;
    return VESK_OK;
}

// An interface name without "NO" restricts nothing, and is passed over.
std::optional<held_privileges> resolve_privileges(acc_db& database, const name_list& names)
{
    held_privileges held;
    for (const std::string& name : names) {
        if (const priv_rec* entry = priv_ensure_builtin(database, name))
            held.add(entry->name);
        else if (!gui_priv_lookup(name))
            return std::nullopt;
    }
    return held;
}

name_list list_held(const held_privileges& held)
{
    name_list names = held.listed.names();
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return same_word(name, unlimited_name); });
    return names;
}

name_list list_privileges(const acc_db& database, std::uint32_t selection)
{
    if (selection == 0)
        selection = VESK_PRIVILEGES_BASE;
    name_list names = database.privileges.names();
    std::erase_if(names, [&](const std::string& name) {
        return !(selection_of(*database.privileges.find(name)) & selection);
    });
    for (std::size_t id = 0; id < interface_count && (selection & VESK_PRIVILEGES_INTERFACE); ++id)
        names.emplace_back(gui_priv_name(id));
    return names;
}

const priv_rec* find_named_privilege(const acc_db& database, std::string_view name)
{
    const priv_rec* found = database.privileges.find(name);
    return found && found->origin == priv_rec::kind::named && found->name == name ? found : nullptr;
}

name_list list_components(const priv_rec& privilege)
{
    name_list names;
    for (std::size_t id = 0; id < base_privilege_count; ++id)
        if (privilege.flags[id])
            names.emplace_back(base_priv_name(id));
    for (std::size_t id = 0; id < interface_count; ++id)
        if (privilege.restricted[id])
            names.emplace_back(gui_priv_name(id));
    return names;
}

result define_privilege(acc_db& database, std::string_view name, const optional_list& components,
                        const optional_list& promotion_groups, std::uint32_t flags)
{
    const priv_rec* old = database.privileges.find(name);
    if (is_named_like_a_restriction(name) || (!old && !is_writable_name(name)) ||
        (promotion_groups &&
         !std::all_of(promotion_groups->begin(), promotion_groups->end(), is_writable_name)))
        return VESK_E_INVALID_PARAMETER;
    if (const result refusal =
            definition_refusal(old, flags, VESK_E_UNKNOWN_PRIVILEGE, VESK_E_PRIVILEGE_EXISTS))
        return refusal;

    // Its holders know it by the spelling that it has.
    priv_rec made = old ? *old : priv_rec{std::string(name)};
    made.origin = priv_rec::kind::named;
    made.negated = false;
    if (components || !old) {
        const auto parts = resolve_privileges(database, components.value_or(name_list()));
        if (!parts)
            return VESK_E_UNKNOWN_PRIVILEGE;
        if (!old && database.privileges.find(name))
            return VESK_E_INTERNAL; // the components have brought in a built-in one of this name
        compose(database, *parts, made);
        if (!components || components->empty())
            made.flags = base_priv_lookup(unlimited_name).value().flags;
    }
    if (promotion_groups) {
        made.promotion_groups = {};
        for (const std::string& group : *promotion_groups)
            made.promotion_groups.insert({group});
    }
    database.privileges.remove(name);
    database.privileges.insert(std::move(made));
    return VESK_OK;
}

result rename_privilege(acc_db& database, std::string_view old_name, std::string_view new_name)
{
    if (!database.privileges.find(old_name))
        return VESK_E_UNKNOWN_PRIVILEGE;
    if (is_named_like_a_restriction(new_name))
        return VESK_E_INVALID_PARAMETER;
    if (database.privileges.find(new_name))
        return VESK_E_PRIVILEGE_EXISTS;
    if (!is_writable_name(new_name))
        return VESK_E_INVALID_PARAMETER;
    database.privileges.rename(old_name, new_name);
    database.privileges.find(new_name)->origin = priv_rec::kind::named;
    return VESK_OK;
}

result delete_privilege(acc_db& database, std::string_view name)
{
    return database.privileges.remove(name) ? VESK_OK : VESK_E_UNKNOWN_PRIVILEGE;
}

} // namespace vesk
